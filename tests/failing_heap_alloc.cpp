// Linked into a copy of duochk.exe with -Wl,--wrap=__imp_HeapAlloc, which sends the program's
// calls of HeapAlloc here: when DUOCHK_FAIL_ALLOC is N, the Nth allocation of the run and
// every one after it fail, as when memory is exhausted. Each failure is told on stderr, which
// the program itself never writes to.
#include <cstdlib>
#include <windows.h>

namespace {

LPVOID WINAPI FailingHeapAlloc(HANDLE Heap, DWORD Flags, SIZE_T Bytes);

} // namespace

extern "C" {
// The import's own pointer, and the one that the program's calls now go through.
extern decltype(&HeapAlloc) __real___imp_HeapAlloc;
decltype(&HeapAlloc) __wrap___imp_HeapAlloc = FailingHeapAlloc;
}

namespace {

LPVOID WINAPI FailingHeapAlloc(HANDLE Heap, DWORD Flags, SIZE_T Bytes) {
  static long FailFrom = -1;
  static long Count = 0;
  if (FailFrom < 0) {
    char From[32] = "";
    FailFrom = GetEnvironmentVariableA("DUOCHK_FAIL_ALLOC", From, sizeof From) > 0
                   ? std::strtol(From, nullptr, 10)
                   : 0;
  }
  if (FailFrom > 0 && ++Count >= FailFrom) {
    static const char Note[] = "[allocation failed]\n";
    DWORD Done = 0;
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), Note, sizeof Note - 1, &Done, nullptr);
    return nullptr;
  }
  return __real___imp_HeapAlloc(Heap, Flags, Bytes);
}

} // namespace
