// The cells a character takes on a terminal or in a monospace font.
#ifndef DUOCHK_CELLS_H
#define DUOCHK_CELLS_H

#include <stdint.h>

namespace duochk {

/// The cells that Code (a code point below U+110000) takes: 0 for a combining mark or a
/// format character, 2 for an East Asian wide or fullwidth character, else 1.
unsigned CellsOf(uint32_t Code);

} // namespace duochk

#endif
