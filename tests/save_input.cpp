// duochk_save_input FILE: copies standard input byte for byte into FILE, made anew, so that a
// test can look at what a batch file's pipe carried.
#include <windows.h>

int main(int argc, char **argv) {
  if (argc != 2) {
    return 2;
  }
  HANDLE To = CreateFileA(argv[1], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (To == INVALID_HANDLE_VALUE) {
    return 1;
  }
  char Buffer[4096];
  DWORD Got = 0;
  DWORD Done = 0;
  while (ReadFile(GetStdHandle(STD_INPUT_HANDLE), Buffer, sizeof Buffer, &Got, nullptr) &&
         Got > 0) {
    if (!WriteFile(To, Buffer, Got, &Done, nullptr) || Done != Got) {
      return 1;
    }
  }
  return CloseHandle(To) ? 0 : 1;
}
