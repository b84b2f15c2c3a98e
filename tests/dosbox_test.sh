#!/usr/bin/env bash
# dosbox_test.sh DOSBOX DUOCHK.COM USAGE_PAGE LAUNCH.COM: runs DUOCHK.COM in DOSBox, headless
# and silent, from a real batch file over the table below, and fails on any output byte or
# errorlevel other than the row's. The batch file sends each run's output to a file and
# records its errorlevel with IF ERRORLEVEL in another; the files are compared here, CR LF
# and all.
#
# Each row: name | the command line's words after DUOCHK.COM, or after a ! a whole command
# line of its own | a file for standard input, or - | the expected lines, \n between, or PAGE
# for the usage page, or MEM for what MEM showed before any program ran | the errorlevel.
#
# C: is the folder of fixtures, A: a FAT floppy image made here, Q: no drive at all; under
# LAUNCH /B, B: is a floppy drive with no disk in it, where DOS asks the critical-error
# handler (DOSBox itself never does). The memory rows start the program in blocks of a chosen
# size with LAUNCH (P paragraphs, or +N bytes past the program's image), and with DOSBox's
# own LOADFIX, which takes the given KiB of the 632 KiB that are free and starts the program
# in the rest (and answers 0 itself); MEM after each shows the chain of memory blocks as it
# was. A sweep after the table starts the program in every block size around the least it
# needs. A name written here with é is the two bytes C3 A9, which DOS takes for two
# characters of its code page.
set -u
dosbox=$1
program=$(realpath "$2")
page=$(realpath "$3")
launcher=$(realpath "$4")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
mkdir -p drive/SUB

# Files dated here in UTC, and DOSBox runs in UTC, so the dates that DOS sees are these.
make() { # make NAME SIZE TIME
  head -c "$2" /dev/zero | tr '\0' x >"drive/$1"
  touch -d "$3 UTC" "drive/$1"
}
make A.TXT 1234 '1995-08-26 09:05:00'
make B.TXT 1234 '1995-08-26 09:05:00'
make BIG.TXT 1235 '1995-08-26 09:05:00'
make SECS.TXT 1234 '1995-08-26 09:05:30'
make ODD.TXT 1234 '1995-08-26 09:05:31'
make TWO.TXT 1234 '1995-08-26 09:05:02'
make Y2K.DAT 1234 '2000-01-01 00:00:00'
make EMPTY 0 '1995-08-26 09:05:00'
make 10%.TXT 1234 '1995-08-26 09:05:00'
make SUB/A.TXT 1234 '1995-08-26 21:05:00'
touch -d '1995-08-26 09:05:00 UTC' drive/SUB
printf 'x' >drive/KEY.TXT
cp "$program" drive/DUOCHK.COM

# A 1.44 MB FAT12 floppy image, byte by byte: the root holds the folder SUB (cluster 2, with
# its "." and ".." entries) and A.TXT (1234 bytes in clusters 3 to 5), both dated 1995-08-26
# 09:05:00 as DOS stores it (time 48A0h, date 1F1Ah). DOS reads an entry's modification
# stamp; DOSBox's FAT driver reads the creation stamp (a reserved field before DOS 7): each
# entry holds the same in both.
le16() { printf '\\x%02x\\x%02x' $(($1 & 255)) $(($1 >> 8)); }
stamp=$(le16 0x48A0)$(le16 0x1F1A)
entry() { # entry NAME(11) ATTRIBUTES CLUSTER SIZE
  printf '%-11s' "$1"
  printf "$(printf '\\x%02x' "$2")"'\0\0'"$stamp"'\0\0\0\0'"$stamp$(le16 "$3")"
  printf "$(le16 $(($4 & 65535)))$(le16 $(($4 >> 16)))"
}
at() { dd of=fat.img bs=1 seek="$1" conv=notrunc status=none; } # at OFFSET < BYTES
head -c 1474560 /dev/zero >fat.img
{
  printf '\xeb\x3c\x90MSDOS5.0'
  printf "$(le16 512)\x01$(le16 1)\x02$(le16 224)$(le16 2880)\xf0$(le16 9)$(le16 18)$(le16 2)"
  printf '\0\0\0\0\0\0\0\0\0\0\x29\x78\x56\x34\x12NO NAME    FAT12   '
} | at 0
printf '\x55\xaa' | at 510
for fat in 1 10; do # two copies of the FAT: media byte; SUB ends; A.TXT runs 3, 4, 5
  printf '\xf0\xff\xff\xff\x4f\x00\x05\xf0\xff' | at $((fat * 512))
done
{ entry SUB 16 2 0; entry 'A       TXT' 32 3 1234; } | at $((19 * 512))
{ entry . 16 2 0; entry .. 16 0 0; } | at $((33 * 512))
head -c 1234 /dev/zero | tr '\0' x | at $((34 * 512))
cp "$launcher" drive/LAUNCH.COM

rows=$(cat <<'TABLE'
equal | A.TXT B.TXT | - | A.TXT        1234  08-26-95  9:05a\nB.TXT        1234  08-26-95  9:05a\nReturn Code: 0 | 0
sizes_differ | A.TXT BIG.TXT /s | - | A.TXT          1234  08-26-95  9:05a\nBIG.TXT        1235  08-26-95  9:05a\nReturn Code: 1 | 1
dates_differ | A.TXT Y2K.DAT /d | - | A.TXT          1234  08-26-95  9:05a\nY2K.DAT        1234  01-01-100  12:00a\nReturn Code: 1 | 1
seconds_differ | a.txt secs.txt /t | - | A.TXT           1234  08-26-95  9:05a\nSECS.TXT        1234  08-26-95  9:05a\nReturn Code: 1 | 1
two_second_steps | SECS.TXT ODD.TXT /t | - | SECS.TXT        1234  08-26-95  9:05a\nODD.TXT         1234  08-26-95  9:05a\nReturn Code: 0 | 0
fat_grain_without_f | A.TXT TWO.TXT /t | - | A.TXT          1234  08-26-95  9:05a\nTWO.TXT        1234  08-26-95  9:05a\nReturn Code: 1 | 1
fat_grain_with_f | A.TXT TWO.TXT /tf | - | A.TXT          1234  08-26-95  9:05a\nTWO.TXT        1234  08-26-95  9:05a\nReturn Code: 0 | 0
bytes_are_cells_short_name | é A.TXT /s | - | \xc3\xa9             File not found.\nA.TXT        1234  08-26-95  9:05a\nReturn Code: 1 | 1
hours_differ | A.TXT SUB\A.TXT | - | A.TXT            1234  08-26-95  9:05a\nSUB\\A.TXT        1234  08-26-95  9:05p\nReturn Code: 1 | 1
one_missing | A.TXT NONE.TXT | - | A.TXT           1234  08-26-95  9:05a\nNONE.TXT          File not found.\nReturn Code: 1 | 1
both_missing | X NOTHING.TXT /s | - | X                    File not found.\nNOTHING.TXT          File not found.\nReturn Code: 1 | 1
missing_quiet | A.TXT NONE.TXT /q | - |  | 1
equal_quiet | A.TXT B.TXT /Q | - |  | 0
wildcards | A.* ?.TXT | - | A.*            File not found.\n?.TXT          File not found.\nReturn Code: 1 | 1
bare_drive | C: c: /q | - |  | 1
root_folder | C:\ A.TXT /s | - | C:\             0  01-01-80  12:00a\nA.TXT        1234  08-26-95  9:05a\nReturn Code: 1 | 1
device | NUL NUL /q | - |  | 1
folder | SUB SUB | - | SUB           0  08-26-95  9:05a\nSUB           0  08-26-95  9:05a\nReturn Code: 0 | 0
empty_file | EMPTY A.TXT /d | - | EMPTY           0  08-26-95  9:05a\nA.TXT        1234  08-26-95  9:05a\nReturn Code: 0 | 0
option_cut | A.TXT SECS.TXT /xxxxt | - | A.TXT           1234  08-26-95  9:05a\nSECS.TXT        1234  08-26-95  9:05a\nReturn Code: 1 | 1
option_dates_only | A.TXT SECS.TXT /dq | - |  | 0
quoted_option | A.TXT SECS.TXT "/d s" | - | A.TXT           1234  08-26-95  9:05a\nSECS.TXT        1234  08-26-95  9:05a\nReturn Code: 0 | 0
quoted_name | "A.TXT" B.TXT /q | - |  | 0
tabs_and_blanks | A.TXT 	  B.TXT   /q | - |  | 0
option_as_second_name | A.TXT /q | - | A.TXT        1234  08-26-95  9:05a\n/Q             File not found.\nReturn Code: 1 | 1
option_joined_to_a_name | A.TXT B.TXT/Q | - | A.TXT          1234  08-26-95  9:05a\nB.TXT/Q          File not found.\nReturn Code: 1 | 1
option_names_a_folder | A.TXT SECS.TXT /SUB | - | A.TXT           1234  08-26-95  9:05a\nSECS.TXT        1234  08-26-95  9:05a\nReturn Code: 0 | 0
usage_page | | KEY.TXT | PAGE | 0
percent_doubled | 10%%.TXT A.TXT | - | 10%.TXT        1234  08-26-95  9:05a\nA.TXT          1234  08-26-95  9:05a\nReturn Code: 0 | 0
percent_single_joins_the_names | 10%.TXT A%.TXT | NUL | PAGE | 0
usage_page_quiet | /q | KEY.TXT | PAGE | 0
root_with_dot | C:\. C:\ /q | - |  | 0
current_folder_is_root | . C:\ | - | .             0  01-01-80  12:00a\nC:\\           0  01-01-80  12:00a\nReturn Code: 0 | 0
up_from_folder | SUB\.. C:\ /q | - |  | 0
up_from_missing_folder | NOSUCH\.. C:\ /q | - |  | 0
fat_current_folder | A:. A:\ /q | - |  | 0
fat_is_not_c | A:. C:\ /s | - | A:.           0  01-01-80  12:00a\nC:\\           0  01-01-80  12:00a\nReturn Code: 0 | 0
fat_root_with_dot | A:\. A:\ /q | - |  | 0
fat_up_from_folder | A:\SUB\.. A:\ | - | A:\\SUB\\..           0  01-01-80  12:00a\nA:\\                 0  01-01-80  12:00a\nReturn Code: 0 | 0
fat_folder | A:\SUB A:\ /d | - | A:\\SUB           0  08-26-95  9:05a\nA:\\              0  01-01-80  12:00a\nReturn Code: 1 | 1
fat_file | A:\A.TXT A.TXT | - | A:\\A.TXT        1234  08-26-95  9:05a\nA.TXT           1234  08-26-95  9:05a\nReturn Code: 0 | 0
folder_with_trailing_backslash | C:\SUB\ SUB\ | - | C:\\SUB\\           0  08-26-95  9:05a\nSUB\\              0  08-26-95  9:05a\nReturn Code: 0 | 0
fat_folder_with_trailing_backslash | A:\SUB\ A:\SUB | - | A:\\SUB\\           0  08-26-95  9:05a\nA:\\SUB            0  08-26-95  9:05a\nReturn Code: 0 | 0
file_with_trailing_backslash | A.TXT\ A:\A.TXT\ | - | A.TXT\\             File not found.\nA:\\A.TXT\\          File not found.\nReturn Code: 1 | 1
folder_is_no_root | SUB C:\ /d | - | SUB           0  08-26-95  9:05a\nC:\\           0  01-01-80  12:00a\nReturn Code: 1 | 1
no_such_drive | Q:\A.TXT Q:\ | - | Q:\\A.TXT          File not found.\nQ:\\               File not found.\nReturn Code: 1 | 1
bytes_are_cells_with_extension | é.TXT A.TXT | - | é.TXT          File not found.\nA.TXT         1234  08-26-95  9:05a\nReturn Code: 1 | 1
block_of_the_image | !LAUNCH +256 DUOCHK.COM A.TXT B.TXT | - | Not enough memory to run the program | 1
chain_after_the_image | !MEM | - | MEM | 0
block_too_small_quiet | !LAUNCH +1024 DUOCHK.COM A.TXT B.TXT /q | - | Not enough memory to run the program | 1
chain_after_too_small | !MEM | - | MEM | 0
block_of_16_kib | !LAUNCH 1024 DUOCHK.COM A.TXT BIG.TXT | - | A.TXT          1234  08-26-95  9:05a\nBIG.TXT        1235  08-26-95  9:05a\nReturn Code: 1 | 1
chain_after_16_kib | !MEM | - | MEM | 0
block_under_64_kib | !LAUNCH 4095 DUOCHK.COM A.TXT B.TXT | - | A.TXT        1234  08-26-95  9:05a\nB.TXT        1234  08-26-95  9:05a\nReturn Code: 0 | 0
chain_after_under_64_kib | !MEM | - | MEM | 0
block_of_64_kib | !LAUNCH 4096 DUOCHK.COM A.TXT B.TXT /q | - |  | 0
chain_after_64_kib | !MEM | - | MEM | 0
usage_page_in_small_block | !LAUNCH 1024 DUOCHK.COM | KEY.TXT | PAGE | 0
chain_after_usage_page | !MEM | - | MEM | 0
loadfix_620 | !LOADFIX -620 DUOCHK.COM A.TXT B.TXT | - | 620 kb allocated.\nNot enough memory to run the program\n620 kb freed. | 0
chain_after_loadfix_620 | !MEM | - | MEM | 0
loadfix_570 | !LOADFIX -570 DUOCHK.COM A.TXT B.TXT | - | 570 kb allocated.\nA.TXT        1234  08-26-95  9:05a\nB.TXT        1234  08-26-95  9:05a\nReturn Code: 0\n570 kb freed. | 0
chain_after_loadfix_570 | !MEM | - | MEM | 0
no_disk_in_drive | !LAUNCH /B DUOCHK.COM B:\A.TXT A.TXT | - | B:\\A.TXT          File not found.\nA.TXT           1234  08-26-95  9:05a\nReturn Code: 1 | 1
no_disk_root | !LAUNCH /B DUOCHK.COM B:\ B:\ | - | B:\\          File not found.\nB:\\          File not found.\nReturn Code: 1 | 1
TABLE
)

trim() { sed 's/^ *//; s/ *$//' <<<"$1"; }
names=()
{
  printf '@ECHO OFF\r\n'
  printf 'MEM > MEM.TXT\r\n'
  n=0
  while IFS='|' read -r name args input lines code; do
    n=$((n + 1))
    names+=("$(trim "$name")")
    input=$(trim "$input")
    redirect=""
    [ "$input" = - ] || redirect=" < $input"
    args=$(sed 's/^ //; s/ *$//' <<<"$args")
    if [ "${args:0:1}" = '!' ]; then
      command=${args:1}
    else
      command="DUOCHK.COM $args"
    fi
    printf '%s%s > O%d.TXT\r\n' "$command" "$redirect" "$n"
    # Appended: DOSBox's shell opens a redirection before it tests the condition.
    printf 'IF ERRORLEVEL 1 ECHO %d differ>> LEVELS.TXT\r\n' "$n"
    printf 'IF NOT ERRORLEVEL 1 ECHO %d agree>> LEVELS.TXT\r\n' "$n"
  done <<<"$rows"
  # The sweep: each block size from a little over the image to well past the least the
  # program needs, one paragraph apart, each run followed by MEM.
  for extra in $(seq 256 16 8192); do
    printf 'ECHO +%d>> SWEEP.TXT\r\n' "$extra"
    printf 'LAUNCH +%d DUOCHK.COM A.TXT B.TXT /q >> SWEEP.TXT\r\n' "$extra"
    printf 'IF ERRORLEVEL 1 ECHO differ>> SWEEP.TXT\r\n'
    printf 'MEM >> SWEEP.TXT\r\n'
  done
} >drive/RUN.BAT

cat >dosbox.conf <<CONF
[sdl]
output=surface
[dosbox]
memsize=4
[cpu]
cycles=max
[mixer]
nosound=true
[speaker]
pcspeaker=false
tandy=off
disney=false
[sblaster]
sbtype=none
[gus]
gus=false
[midi]
mpu401=none
[joystick]
joysticktype=none
[serial]
serial1=disabled
serial2=disabled
[autoexec]
mount c "$work/drive"
imgmount a "$work/fat.img" -t floppy
c:
call RUN.BAT
exit
CONF

# A DOSBox that does not come back is a failure, not a stuck run.
TZ=UTC0 SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy HOME="$work" \
  timeout -k 5 60 "$dosbox" -conf dosbox.conf -exit >dosbox.log 2>&1 </dev/null
status=$?
[ "$status" -eq 0 ] || { echo "FAIL dosbox ended with $status"; cat dosbox.log; exit 1; }

failed=0
grep -q 'free conventional memory' drive/MEM.TXT 2>/dev/null ||
  { echo "FAIL MEM showed nothing to compare with"; failed=1; }
n=0
while IFS='|' read -r name args input lines code; do
  n=$((n + 1))
  name=$(trim "$name") code=$(trim "$code")
  lines=$(sed 's/^ //; s/ *$//' <<<"$lines")
  if [ "$lines" = PAGE ]; then
    want=$(sed 's/$/\r/' "$page"; printf x)
  elif [ "$lines" = MEM ]; then
    want=$(cat drive/MEM.TXT; printf x)
  elif [ -n "$lines" ]; then
    want=$(printf '%b\n' "$lines" | sed 's/$/\r/'; printf x)
  else
    want=x
  fi
  got=$(cat "drive/O$n.TXT" 2>/dev/null; printf x)
  got_code=$(tr -d '\r' <drive/LEVELS.TXT 2>/dev/null |
    sed -n "s/^$n differ *\$/1/p; s/^$n agree *\$/0/p" | tr '\n' ' ' | sed 's/ $//')
  if [ "$got" != "$want" ] || [ "$got_code" != "$code" ]; then
    failed=$((failed + 1))
    printf 'FAIL %s\n--- want (errorlevel %s)\n%s\n--- got (errorlevel %s)\n%s\n' "$name" "$code" \
      "${want%x}" "$got_code" "${got%x}" | cat -A
  fi
done <<<"$rows"

# Each size in the sweep either runs (no output, errorlevel 0) or says that it cannot (the
# message, errorlevel 1), with the chain of blocks intact after it, and once a size runs,
# every larger size runs too.
fits=$(cat drive/MEM.TXT; printf x)
fits=${fits%x}
short=$'Not enough memory to run the program\r\ndiffer\r\n'$fits
declare -A chunk=()
sizes=()
size=""
while IFS= read -r line; do
  if [[ $line =~ ^\+([0-9]+)$'\r'$ ]]; then
    size=${BASH_REMATCH[1]}
    sizes+=("$size")
    chunk[$size]=""
  elif [ -n "$size" ]; then
    chunk[$size]+=$line$'\n'
  fi
done <drive/SWEEP.TXT
least=""
sweep_failed=0
for size in "${sizes[@]}"; do
  if [ "${chunk[$size]}" = "$fits" ]; then
    [ -n "$least" ] || least=$size
  elif [ "${chunk[$size]}" != "$short" ] || [ -n "$least" ]; then
    sweep_failed=1
    printf 'FAIL sweep at +%s\n' "$size"
    printf '%s' "${chunk[$size]}" | cat -A
  fi
done
[ -n "$least" ] && [ "$least" != 256 ] || { echo "FAIL sweep: no size from too small to enough"; sweep_failed=1; }
echo "dosbox sweep: the least block is the image and $least bytes"
failed=$((failed + sweep_failed))
echo "dosbox: $((n - failed)) passed, $failed failed"
[ "$failed" -eq 0 ]
