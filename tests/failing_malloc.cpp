// Linked into a copy of duochk with -Wl,--wrap=malloc: when DUOCHK_FAIL_ALLOC is N, the Nth
// allocation of the run and every one after it fail, as when memory is exhausted. Each
// failure is told on stderr, which the program itself never writes to.
#include <cstddef>
#include <cstdlib>
#include <unistd.h>

extern "C" void *__real_malloc(std::size_t Size);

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

extern "C" void *__wrap_malloc(std::size_t Size) {
  if (FailFrom > 0 && ++Count >= FailFrom) {
    static const char Note[] = "[allocation failed]\n";
    (void)!write(STDERR_FILENO, Note, sizeof Note - 1);
    return nullptr;
  }
  return __real_malloc(Size);
}
