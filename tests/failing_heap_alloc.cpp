// Linked into a copy of duochk.exe with the linker's --wrap of the import of HeapAlloc, which
// sends the program's calls of HeapAlloc here (the build names the symbols, which differ
// between 64 and 32 bits): when DUOCHK_FAIL_ALLOC is N, the Nth allocation of the run and
// every one after it fail, as when memory is exhausted. Each failure is told on stderr, which
// the program itself never writes to.
#include <cstdlib>
#include <windows.h>

namespace {

LPVOID WINAPI FailingHeapAlloc(HANDLE Heap, DWORD Flags, SIZE_T Bytes);

} // namespace

// The import's own pointer, and the one that the program's calls now go through.
extern "C" decltype(&HeapAlloc) RealHeapAlloc __asm__(DUOCHK_REAL_HEAP_ALLOC);
extern "C" decltype(&HeapAlloc) WrapHeapAlloc __asm__(DUOCHK_WRAP_HEAP_ALLOC);
decltype(&HeapAlloc) WrapHeapAlloc = FailingHeapAlloc;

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
  return RealHeapAlloc(Heap, Flags, Bytes);
}

} // namespace
