#include "names_shown.h"

#include "standin_runs.h"

#include <gtest/gtest.h>

namespace names_shown {

std::string Output(const std::vector<std::string> &Names, bool Terminal) {
  standin::World World;
  World.Terminal = Terminal;
  // ASSERT_EQ can't stand here: it returns without a value.
  EXPECT_EQ(standin::RunAlone(World, Names), 1);
  return World.Output;
}

void ExpectShows(const std::string &Name, bool Terminal, const std::string &Shown,
                 std::size_t Cells, const std::string &Where) {
  const std::string Note = "         File not found.\n";
  const std::size_t Width = 41; // the other name's cells and one
  // Width - Cells is unsigned and would wrap if Cells were larger; 26 cells leave 15 blanks.
  ASSERT_LT(Cells, Width) << Where;
  EXPECT_EQ(Output({Name, std::string(40, 'z')}, Terminal),
            Shown + std::string(Width - Cells, ' ') + Note + std::string(40, 'Z') + " " + Note +
                "Return Code: 1\n")
      << Where;
}

void ExpectEveryByteShowsAlone(const std::string &OnTerminal) {
  ASSERT_EQ(ShownElsewhere.size(), 255u);
  ASSERT_EQ(OnTerminal.size(), 255u);
  const std::string Letters = "abcdefghijklmnopqrstuvwxyz";
  const std::string Capitals = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  const std::size_t Places[] = {0, 12, 25};
  for (const bool Terminal : {false, true}) {
    for (int Byte = 1; Byte < 256; ++Byte) {
      // The lists start at byte 1, so "a" (97) is at index 96.
      const char Shows = (Terminal ? OnTerminal : ShownElsewhere)[Byte - 1];
      std::string Name = Letters;
      std::string Expected = Capitals;
      for (const std::size_t Place : Places) {
        Name[Place] = static_cast<char>(Byte);
        Expected[Place] = Shows;
      }
      const std::string Where = "byte " + std::to_string(Byte) + (Terminal ? ", terminal" : "");
      ExpectShows(Name, Terminal, Expected, 26, Where);
      // A file of the name is found, and agrees with itself, unless the name is a pattern.
      standin::World World = standin::Holding({{Name, 1, {}}});
      World.Terminal = Terminal;
      EXPECT_EQ(standin::RunAlone(World, {Name, Name, "/q"}), Byte == '?' || Byte == '*' ? 1 : 0)
          << Where;
    }
  }
}

} // namespace names_shown
