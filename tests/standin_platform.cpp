// The stand-in platform: every function of the platform interface, acting on the World of the
// run in progress. The program's exit throws back to Run, past frames that own nothing; the
// blocks the run took from the heap are then given back, so that nothing of a run outlives it.
#include "standin_platform.h"

#include <cstdlib>

int duochk_main(int argc, char **argv); // the program's main, renamed for the stand-in

namespace standin {

namespace {

World *Current = nullptr;

/// The heap's blocks that the runs since the last Release took, and their bytes.
std::vector<void *> Blocks;
std::size_t Taken = 0;

void Release() {
  for (void *Block : Blocks) {
    std::free(Block);
  }
  Blocks.clear();
  Taken = 0;
}

/// How a run ends: with its exit code.
struct Exited {
  int Code;
};

/// The file of the name FileName, or null when there is none.
const File *Find(const char *FileName) {
  ++Current->StatusQueries;
  for (const File &Each : Current->Files) {
    if (Each.Name == FileName) {
      return &Each;
    }
  }
  return nullptr;
}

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
  World.StatusQueries = 0;
  World.Writes = 0;
  Use(&World);
  int Code = -1;
  try {
    duochk_main(static_cast<int>(Words.size()), ArgV.data());
  } catch (const Exited &End) {
    Code = End.Code;
  }
  Use(nullptr);
  return Code;
}

void Use(World *World) {
  Release();
  Current = World;
}

} // namespace standin

namespace platform {

using standin::Current;

void StartUp(int & /*argc*/, char **& /*argv*/) {}

const char *PatternPart(const char *FileName) {
  return FileName;
}

bool NamesSomething(const char *Word) {
  return Current->SlashBeginsPaths && standin::Find(Word) != nullptr;
}

bool LookUp(const char *FileName, uint64_t &Size, DateTime &Time) {
  const standin::File *const Found = standin::Find(FileName);
  if (Found == nullptr) {
    return false;
  }
  Size = Found->Size;
  Time = Found->Time;
  return true;
}

void *Allocate(size_t Bytes) {
  if (Bytes > standin::HeapBytes - standin::Taken) {
    return nullptr;
  }
  void *const Block = std::malloc(Bytes == 0 ? 1 : Bytes);
  if (Block != nullptr) {
    standin::Blocks.push_back(Block);
    standin::Taken += Bytes;
  }
  return Block;
}

Refusal Refused() {
  return Refusal::None;
}

bool Write(const char *Bytes, size_t Count) {
  standin::World &World = *Current;
  if (Count > World.WritableBytes - World.Output.size() || (World.OneWrite && World.Writes > 0)) {
    World.WritableBytes = World.Output.size(); // a failed device stays failed
    return false;
  }
  World.Output.append(Bytes, Count);
  ++World.Writes;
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
  throw standin::Exited{Code};
}

} // namespace platform
