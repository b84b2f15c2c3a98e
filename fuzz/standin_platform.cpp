// The fuzzer's platform: every function of the platform interface, acting on the World of the
// run in progress. The program's exit throws back to Run, past frames that own nothing.
// It stays apart from the tests' stand-in (tests/standin_platform.cpp), which runs each
// program in a forked child so that a write that fails leaves nothing behind for the next
// row: the fuzzer must run the program inside its own process to see what a run covers,
// and it fails no write.
#include "standin_platform.h"

#include <cstddef>

int duochk_main(int argc, char **argv); // the program's main, renamed for the fuzzer

namespace fuzz_standin {

namespace {

World *Current = nullptr;

/// The heap of one run: taken from the start for each run, so that nothing of a run outlives
/// it. A run that asks for more is out of memory, as it would be anywhere.
alignas(std::max_align_t) unsigned char Heap[1 << 20];
std::size_t HeapUsed = 0;

/// How a run ends: with its exit code.
struct Exited {
  int Code;
};

} // namespace

int Run(World &World, const std::vector<std::string> &Args) {
  std::vector<std::string> Words = {"duochk"};
  Words.insert(Words.end(), Args.begin(), Args.end());
  std::vector<char *> ArgV;
  for (std::string &Word : Words) {
    ArgV.push_back(Word.data());
  }
  ArgV.push_back(nullptr);

  World.Output.clear();
  Current = &World;
  HeapUsed = 0;
  int Code = -1;
  try {
    duochk_main(static_cast<int>(Words.size()), ArgV.data());
  } catch (const Exited &End) {
    Code = End.Code;
  }
  Current = nullptr;
  return Code;
}

void Use(World *World) {
  Current = World;
}

} // namespace fuzz_standin

namespace platform {

using fuzz_standin::Current;

void StartUp(int & /*argc*/, char **& /*argv*/) {}

const char *PatternPart(const char *FileName) {
  return FileName;
}

bool SlashBeginsPaths() {
  return Current->SlashBeginsPaths;
}

bool Exists(const char *FileName) {
  for (const fuzz_standin::File &File : Current->Files) {
    if (File.Name == FileName) {
      return true;
    }
  }
  return false;
}

bool LookUp(const char *FileName, uint64_t &Size, DateTime &Time) {
  for (const fuzz_standin::File &File : Current->Files) {
    if (File.Name == FileName) {
      Size = File.Size;
      Time = File.Time;
      return true;
    }
  }
  return false;
}

void *Allocate(size_t Bytes) {
  using fuzz_standin::Heap;
  using fuzz_standin::HeapUsed;
  const size_t Aligned = (Bytes + alignof(std::max_align_t) - 1) / alignof(std::max_align_t) *
                         alignof(std::max_align_t);
  if (Aligned < Bytes || Aligned > sizeof Heap - HeapUsed) {
    return nullptr;
  }
  void *Block = Heap + HeapUsed;
  HeapUsed += Aligned;
  return Block;
}

Refusal Refused() {
  return Refusal::None;
}

bool Write(const char *Bytes, size_t Count) {
  Current->Output.append(Bytes, Count);
  return true;
}

bool OutputIsTerminal() {
  return Current->Terminal;
}

size_t CellsWritten(uint32_t /*Code*/, size_t Cells) {
  return Cells;
}

void ClearScreen(const char * /*Command*/) {}

void WaitKey() {}

void Exit(int Code) {
  throw fuzz_standin::Exited{Code};
}

} // namespace platform
