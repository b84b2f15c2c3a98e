/* The floor of starting a process: a static program whose only work is the exit call. */
void _start(void) {
  __asm__ volatile("mov $60, %eax\n\txor %edi, %edi\n\tsyscall");
}
