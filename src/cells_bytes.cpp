// Where names are bytes of a code page (DOS), no character is ever looked up: each byte is one
// cell, and the program carries no table it would never read.
#include "cells.h"

namespace duochk {

unsigned CellsOf(uint32_t /*Code*/) {
  return 1;
}

} // namespace duochk
