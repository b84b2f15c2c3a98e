#include "names_shown.h"

#include "standin_platform.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace names_shown {

std::string Output(const std::vector<std::string> &Names, bool Terminal) {
  standin::World &World = standin::Current();
  World = standin::World();
  World.Terminal = Terminal;
  EXPECT_EQ(standin::Run(Names), 1);
  const std::string Written = World.Output;
  World = standin::World(); // the rows after this one see the usual platform
  return Written;
}

std::string TakeShown(const duochk::NameField &Field) {
  std::string Shown;
  for (std::size_t Piece = 0; Piece < Field.PieceCount; ++Piece) {
    Shown.append(Field.Pieces[Piece].Bytes, Field.Pieces[Piece].Size);
    std::free(const_cast<char *>(Field.Pieces[Piece].Bytes));
  }
  return Shown;
}

void ExpectEveryByteShowsAlone(bool LoneC1IsControl) {
  const std::string Letters = "abcdefghijklmnopqrstuvwxyz";
  const std::string Capitals = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  alignas(16) char Buffer[64] = {};
  for (const bool Terminal : {false, true}) {
    for (int Byte = 1; Byte < 256; ++Byte) {
      const bool Control =
          Byte < 0x20 || Byte == 0x7f || (LoneC1IsControl && Byte >= 0x80 && Byte < 0xa0);
      char Shows = static_cast<char>(Byte);
      if (Terminal && Control) {
        Shows = '?';
      } else if (Byte >= 'a' && Byte <= 'z') {
        Shows = static_cast<char>(Byte - 'a' + 'A');
      }
      for (std::size_t Start = 0; Start < 8; ++Start) {
        for (std::size_t Place = 0; Place < 17; ++Place) {
          std::string Name = Letters;
          Name[Place] = static_cast<char>(Byte);
          Name.copy(Buffer + Start, Name.size());
          Buffer[Start + Name.size()] = '\0';
          std::string Expected = Capitals;
          Expected[Place] = Shows;
          duochk::TerminalQuery Query = duochk::TerminalQuery::Known(Terminal);
          const duochk::NameField Field = duochk::ShowName(Buffer + Start, Query);
          const std::string Where = "byte " + std::to_string(Byte) + " in place " +
                                    std::to_string(Place) + " from " + std::to_string(Start) +
                                    (Terminal ? ", terminal" : "");
          ASSERT_EQ(TakeShown(Field), Expected) << Where;
          ASSERT_EQ(Field.Cells, 26u) << Where;
          ASSERT_EQ(Field.Wildcard, Byte == '?' || Byte == '*') << Where;
        }
      }
    }
  }
}

} // namespace names_shown
