// The cells of a character by Unicode's own data, in a table that tools/cell_table.py writes.
#include "cells.h"

#include "cell_table.h"

namespace duochk {

unsigned CellsOf(uint32_t Code) {
  return cells::Of(Code);
}

} // namespace duochk
