#!/usr/bin/env bash
# dosbox_test.sh DOSBOX DUOCHK.COM USAGE_PAGE: runs DUOCHK.COM in DOSBox, headless and silent,
# from a real batch file over the table below, and fails on any output byte or errorlevel
# other than the row's. The batch file sends each run's output to a file and records its
# errorlevel with IF ERRORLEVEL in another; the files are compared here, CR LF and all.
#
# Each row: name | the command line's words after DUOCHK.COM | a file for standard input, or
# - | the expected lines, \n between, or PAGE for the usage page | the errorlevel.
set -u
dosbox=$1
program=$(realpath "$2")
page=$(realpath "$3")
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
make Y2K.DAT 1234 '2000-01-01 00:00:00'
make EMPTY 0 '1995-08-26 09:05:00'
make SUB/A.TXT 1234 '1995-08-26 21:05:00'
touch -d '1995-08-26 09:05:00 UTC' drive/SUB
printf 'x' >drive/KEY.TXT
cp "$program" drive/DUOCHK.COM

rows=$(cat <<'TABLE'
equal | A.TXT B.TXT | - | A.TXT        1234  08-26-95  9:05a\nB.TXT        1234  08-26-95  9:05a\nReturn Code: 0 | 0
sizes_differ | A.TXT BIG.TXT /s | - | A.TXT          1234  08-26-95  9:05a\nBIG.TXT        1235  08-26-95  9:05a\nReturn Code: 1 | 1
dates_differ | A.TXT Y2K.DAT /d | - | A.TXT          1234  08-26-95  9:05a\nY2K.DAT        1234  01-01-100  12:00a\nReturn Code: 1 | 1
seconds_differ | a.txt secs.txt /t | - | A.TXT           1234  08-26-95  9:05a\nSECS.TXT        1234  08-26-95  9:05a\nReturn Code: 1 | 1
two_second_steps | SECS.TXT ODD.TXT /t | - | SECS.TXT        1234  08-26-95  9:05a\nODD.TXT         1234  08-26-95  9:05a\nReturn Code: 0 | 0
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
usage_page | | KEY.TXT | PAGE | 0
usage_page_quiet | /q | KEY.TXT | PAGE | 0
TABLE
)

trim() { sed 's/^ *//; s/ *$//' <<<"$1"; }
names=()
{
  printf '@ECHO OFF\r\n'
  n=0
  while IFS='|' read -r name args input lines code; do
    n=$((n + 1))
    names+=("$(trim "$name")")
    input=$(trim "$input")
    redirect=""
    [ "$input" = - ] || redirect=" < $input"
    printf 'DUOCHK.COM %s%s > O%d.TXT\r\n' "$(sed 's/^ //; s/ *$//' <<<"$args")" "$redirect" "$n"
    # Appended: DOSBox's shell opens a redirection before it tests the condition.
    printf 'IF ERRORLEVEL 1 ECHO %d differ>> LEVELS.TXT\r\n' "$n"
    printf 'IF NOT ERRORLEVEL 1 ECHO %d agree>> LEVELS.TXT\r\n' "$n"
  done <<<"$rows"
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
c:
call RUN.BAT
exit
CONF

# A DOSBox that does not come back is a failure, not a stuck run.
TZ=UTC0 SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy HOME="$work" \
  timeout 60 "$dosbox" -conf dosbox.conf -exit >dosbox.log 2>&1 </dev/null
status=$?
[ "$status" -eq 0 ] || { echo "FAIL dosbox ended with $status"; cat dosbox.log; exit 1; }

failed=0
n=0
while IFS='|' read -r name args input lines code; do
  n=$((n + 1))
  name=$(trim "$name") code=$(trim "$code")
  lines=$(sed 's/^ //; s/ *$//' <<<"$lines")
  if [ "$lines" = PAGE ]; then
    want=$(sed 's/$/\r/' "$page"; printf x)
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
echo "dosbox: $((n - failed)) passed, $failed failed"
[ "$failed" -eq 0 ]
