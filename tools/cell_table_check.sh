#!/usr/bin/env bash
# cell_table_check.sh SOURCE_DIR [UNICODE_DIR]: fails when src/cell_table.h is not what
# tools/cell_table.py makes of the Unicode data it names; skips (77) when that data, or Python,
# is missing, or is of another Unicode version than the table (then regenerate it).
set -u
src=$1
data=${2:-/usr/share/unicode}
command -v python3 >/dev/null || { echo "SKIP: no python3"; exit 77; }
[ -f "$data/EastAsianWidth.txt" ] && [ -f "$data/UnicodeData.txt" ] ||
  { echo "SKIP: no Unicode data in $data"; exit 77; }
have=$(sed -n '1s/.* from Unicode \([0-9.]*\).s .*/\1/p' "$src/src/cell_table.h")
installed=$(sed -n '1s/^# EastAsianWidth-\(.*\)\.txt.*/\1/p' "$data/EastAsianWidth.txt")
[ "$have" = "$installed" ] ||
  { echo "SKIP: the table is of Unicode $have, the data of $installed"; exit 77; }
python3 "$src/tools/cell_table.py" "$data" | diff -u "$src/src/cell_table.h" - &&
  echo "cell table: current for Unicode $have"
