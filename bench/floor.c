/* The floor of starting a process on Linux x86-64: a static program of one loaded segment
 * whose only work is the exit call. */
void _start(void) {
  __asm__ volatile("mov $231, %eax\n\txor %edi, %edi\n\tsyscall"); /* exit_group(0) */
}
