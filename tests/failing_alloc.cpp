// Linked into a copy of duochk with the platform's allocation wrapped (-Wl,--wrap, the
// symbol named by DUOCHK_ALLOCATE_SYMBOL): when DUOCHK_FAIL_ALLOC is N, the Nth block that
// the program asks for and every one after it are refused, as when memory is exhausted,
// whether the platform would have taken them from the heap or from elsewhere. Each refusal
// is told on stderr, which the program itself never writes to.
#include <cstddef>
#include <cstdlib>
#include <unistd.h>

// The platform's function under its linker name, the wrapper's and the real one's.
extern "C" void *RealAllocate(std::size_t Bytes) __asm__("__real_" DUOCHK_ALLOCATE_SYMBOL);
extern "C" void *WrapAllocate(std::size_t Bytes) __asm__("__wrap_" DUOCHK_ALLOCATE_SYMBOL);

namespace {

long FailFrom = 0;
long Count = 0;

// Runs after the C library has started, and before the program's own code.
__attribute__((constructor(101))) void ReadFailFrom() {
  if (const char *From = std::getenv("DUOCHK_FAIL_ALLOC")) {
    FailFrom = std::strtol(From, nullptr, 10);
  }
}

} // namespace

extern "C" void *WrapAllocate(std::size_t Bytes) {
  if (FailFrom > 0 && ++Count >= FailFrom) {
    static const char Note[] = "[allocation failed]\n";
    (void)!write(STDERR_FILENO, Note, sizeof Note - 1);
    return nullptr;
  }
  return RealAllocate(Bytes);
}
