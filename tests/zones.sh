#!/usr/bin/env bash
# zones.sh PLATFORM PROGRAM...: runs PROGRAM (after any launcher words, such as wine) over the
# table of zones below, on files dated here, and fails on any line or return code other than
# the row's. PLATFORM (posix or windows) picks the rows that apply; a Windows program's output
# is compared with its CR LF line ends made LF.
#
# Each row: name | where (all, posix, windows) | TZ (or - for unset) | option |
# first file's time | second file's time | the two lines, \n between | return code. Times are
# UTC.
set -u
platform=$1
shift
# The program's own path, made absolute: the runs are in a folder of their own.
program=("${@:1:$#-1}" "$(realpath "${!#}")")
# On tmpfs where there is one: other file systems keep no date before 1901 or after 2446.
work=$(mktemp -d -p /dev/shm 2>/dev/null || mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1

rows=$(cat <<'TABLE'
utc_summer_winter | all | UTC0 | /d | 2024-07-01 16:00 | 2024-01-15 17:00 | A           1  07-01-124  4:00p\nB           1  01-15-124  5:00p | 1
new_york_summer_and_winter_same_clock_other_dates_t | all | America/New_York | /t | 2024-07-01 16:00 | 2024-01-15 17:00 | A           1  07-01-124  12:00p\nB           1  01-15-124  12:00p | 0
new_york_repeated_hour_t | all | America/New_York | /t | 2024-11-03 05:30 | 2024-11-03 06:30 | A           1  11-03-124  1:30a\nB           1  11-03-124  1:30a | 1
new_york_repeated_hour_d | all | America/New_York | /d | 2024-11-03 05:30 | 2024-11-03 06:30 | A           1  11-03-124  1:30a\nB           1  11-03-124  1:30a | 0
new_york_repeated_hour_all | all | America/New_York | / | 2024-11-03 05:30 | 2024-11-03 06:30 | A           1  11-03-124  1:30a\nB           1  11-03-124  1:30a | 1
london_repeated_hour_t | all | Europe/London | /t | 2024-10-27 00:30 | 2024-10-27 01:30 | A           1  10-27-124  1:30a\nB           1  10-27-124  1:30a | 1
lord_howe_repeated_half_hour | posix | Australia/Lord_Howe | /t | 2024-04-06 14:45 | 2024-04-06 15:15 | A           1  04-07-124  1:45a\nB           1  04-07-124  1:45a | 1
new_york_2005_rules | all | America/New_York | /d | 2005-04-01 12:00 | 2005-04-01 12:00 | A           1  04-01-105  7:00a\nB           1  04-01-105  7:00a | 0
new_york_1960 | all | America/New_York | /d | 1960-06-01 12:00 | 1960-06-01 12:00 | A           1  06-01-60  8:00a\nB           1  06-01-60  8:00a | 0
london_summer | all | Europe/London | /dt | 2024-07-01 11:00 | 2024-07-01 12:00 | A           1  07-01-124  12:00p\nB           1  07-01-124  1:00p | 1
lord_howe_half_hour | posix | Australia/Lord_Howe | /t | 2024-01-01 00:00 | 2024-07-01 00:00 | A           1  01-01-124  11:00a\nB           1  07-01-124  10:30a | 1
new_york_2050_by_the_footer_rule_t | posix | America/New_York | /t | 2050-07-01 16:00 | 2050-01-15 17:00 | A           1  07-01-150  12:00p\nB           1  01-15-150  12:00p | 0
new_york_2050_repeated_hour_t | posix | America/New_York | /t | 2050-11-06 05:30 | 2050-11-06 06:30 | A           1  11-06-150  1:30a\nB           1  11-06-150  1:30a | 1
lord_howe_2050_half_hour | posix | Australia/Lord_Howe | /t | 2050-01-01 00:00 | 2050-07-01 00:00 | A           1  01-01-150  11:00a\nB           1  07-01-150  10:30a | 1
nuuk_2050_starts_the_evening_before | posix | America/Nuuk | /d | 2050-03-27 00:59 | 2050-03-27 01:00 | A           1  03-26-150  10:59p\nB           1  03-27-150  12:00a | 1
nuuk_2050_ends_at_midnight | posix | America/Nuuk | /d | 2050-10-30 00:59 | 2050-10-30 01:00 | A           1  10-29-150  11:59p\nB           1  10-29-150  11:00p | 0
jerusalem_2050_at_26_hours | posix | Asia/Jerusalem | /t | 2050-03-24 23:59 | 2050-03-25 00:00 | A           1  03-25-150  1:59a\nB           1  03-25-150  3:00a | 1
dublin_2050_winter_is_the_other_time | posix | Europe/Dublin | /t | 2050-01-15 12:00 | 2050-07-01 12:00 | A           1  01-15-150  12:00p\nB           1  07-01-150  1:00p | 1
london_2040_last_sunday_is_the_fourth | posix | Europe/London | /t | 2040-03-25 00:59:59 | 2040-03-25 01:00 | A           1  03-25-140  12:59a\nB           1  03-25-140  2:00a | 1
new_york_at_the_change_itself | posix | America/New_York | /t | 2024-03-10 06:59:59 | 2024-03-10 07:00 | A           1  03-10-124  1:59a\nB           1  03-10-124  3:00a | 1
posix_rule_string | posix | EST5EDT,M3.2.0,M11.1.0 | /d | 2024-07-01 16:00 | 2024-01-15 17:00 | A           1  07-01-124  12:00p\nB           1  01-15-124  12:00p | 1
abidjan_before_its_one_transition_is_local_mean_time | posix | Africa/Abidjan | /d | 1912-01-01 00:16:07 | 1912-01-01 00:16:08 | A           1  12-31-11  11:59p\nB           1  01-01-12  12:16a | 1
est5edt_is_its_zone_file_standard_in_winter | posix | EST5EDT | /t | 2024-07-01 16:00 | 2024-01-15 17:00 | A           1  07-01-124  12:00p\nB           1  01-15-124  12:00p | 0
gb_eire_is_a_zone_name_not_a_rule | posix | GB-Eire | /t | 2024-01-15 12:00 | 2024-07-01 11:00 | A           1  01-15-124  12:00p\nB           1  07-01-124  12:00p | 0
w_su_is_a_zone_name_not_a_rule | posix | W-SU | /d | 2024-01-15 12:00 | 2024-01-15 12:00 | A           1  01-15-124  3:00p\nB           1  01-15-124  3:00p | 0
rule_without_dates_changes_in_march_and_november | posix | ABC5DEF | /s | 2024-03-10 07:00 | 2024-11-03 05:59 | A           1  03-10-124  3:00a\nB           1  11-03-124  1:59a | 0
rule_on_a_thursday_before_1970 | posix | IST-2IDT,M3.4.4/26,M10.5.0 | /t | 1965-03-25 23:59 | 1965-03-26 12:00 | A           1  03-26-65  1:59a\nB           1  03-26-65  3:00p | 1
rule_of_permanent_daylight_time | posix | EST5EDT,0/0,J365/25 | /d | 2024-01-01 04:59:59 | 2024-07-01 12:00 | A           1  01-01-124  12:59a\nB           1  07-01-124  8:00a | 1
rule_day_from_zero_counts_29_february | posix | AAA0BBB,59/0,300 | /t | 2024-02-28 23:59 | 2024-02-29 00:00 | A           1  02-28-124  11:59p\nB           1  02-29-124  1:00a | 1
rule_julian_day_never_counts_29_february | posix | AAA0BBB,J60/0,J300 | /t | 2024-02-29 23:59 | 2024-03-01 00:00 | A           1  02-29-124  11:59p\nB           1  03-01-124  1:00a | 1
rule_change_at_minus_167_hours | posix | AAA0BBB,M3.2.0/-167,M11.1.0 | /t | 2024-03-03 00:59 | 2024-03-03 01:00 | A           1  03-03-124  12:59a\nB           1  03-03-124  2:00a | 1
rule_start_falling_in_the_next_year_after_its_end | posix | AAA0BBB,J365/100,0 | /t | 2024-01-04 03:59 | 2024-01-04 04:00 | A           1  01-04-124  3:59a\nB           1  01-04-124  5:00a | 1
rule_month_out_of_range_is_utc | posix | EST5EDT,M100000.1.0,M11.1.0 | /t | 2024-01-01 04:59:59 | 2024-01-01 04:59:59 | A           1  01-01-124  4:59a\nB           1  01-01-124  4:59a | 0
rule_name_of_two_letters_is_utc | posix | AB5 | /t | 2024-01-01 12:00 | 2024-01-01 12:00 | A           1  01-01-124  12:00p\nB           1  01-01-124  12:00p | 0
rule_quoted_name_with_digits | posix | <-03>3<-02>,M3.5.0/-2,M10.5.0/-1 | /t | 2024-07-01 12:00 | 2024-01-15 12:00 | A           1  07-01-124  10:00a\nB           1  01-15-124  9:00a | 1
empty_is_utc | posix |  | /t | 2024-07-01 16:00 | 2024-07-01 16:00 | A           1  07-01-124  4:00p\nB           1  07-01-124  4:00p | 0
invalid_is_utc | posix | Nowhere/Bogus | /t | 2024-07-01 16:00 | 2024-07-01 16:00 | A           1  07-01-124  4:00p\nB           1  07-01-124  4:00p | 0
filetime_0_and_1_west | windows | America/New_York | / | 1601-01-01 00:00 | 1601-01-01 00:00:00.0000001 | A           1  12-31--300  7:00p\nB           1  12-31--300  7:00p | 0
filetime_0_and_1_west_summer_time | windows | America/Santiago | /dt | 1601-01-01 00:00 | 1601-01-01 00:00:00.0000001 | A           1  12-31--300  9:00p\nB           1  12-31--300  9:00p | 0
filetime_last_east | windows | Asia/Tokyo | / | 30828-09-14 02:48:05.4775807 | 30828-09-14 02:48:05.4775807 | A           1  09-14-28928  11:48a\nB           1  09-14-28928  11:48a | 0
filetime_last_east_summer_time | windows | Europe/Berlin | / | 30828-09-14 02:48:05.4775807 | 30828-09-14 02:48:05.4775807 | A           1  09-14-28928  4:48a\nB           1  09-14-28928  4:48a | 0
TABLE
)

# Old names that the zone database keeps only for compatibility, which a system may ship apart
# (Debian 13 in tzdata-legacy) or not at all: a row in one of them whose file is missing is
# skipped, and says so.
compatibility_zones=" GB-Eire W-SU "

skipped=0
# Without TZ the system's own zone applies: the same lines as with its name given.
system_zone=$(readlink /etc/localtime 2>/dev/null | sed 's|.*/zoneinfo/||')
if [ "$platform" = posix ] && [ -n "$system_zone" ] && [ -f "/usr/share/zoneinfo/$system_zone" ]; then
  rows+=$'\n'"unset_is_system_zone | posix | - | /t | 2024-07-01 16:00 | 2024-01-15 17:00 | SAME AS $system_zone | -"
elif [ "$platform" = posix ]; then
  echo "SKIP unset_is_system_zone: /etc/localtime names no zone file in /usr/share/zoneinfo"
  skipped=1
fi

run() { # run TZ OPTION: the program on A and B, in zone TZ (- for unset)
  if [ "$1" = - ]; then
    env -u TZ "${program[@]}" A B "$2"
  else
    TZ=$1 "${program[@]}" A B "$2"
  fi | tr -d '\r'
  return "${PIPESTATUS[0]}"
}

failed=0
count=0
while IFS='|' read -r name where zone option first second lines code; do
  trim() { sed 's/^ *//; s/ *$//' <<<"$1"; }
  name=$(trim "$name") where=$(trim "$where") option=$(trim "$option") code=$(trim "$code")
  zone=$(sed 's/^ //; s/ $//' <<<"$zone")
  lines=$(sed 's/^ //; s/ $//' <<<"$lines")
  [ "$where" = all ] || [ "$where" = "$platform" ] || continue
  if [[ $compatibility_zones == *" $zone "* ]] && [ ! -f "/usr/share/zoneinfo/$zone" ]; then
    echo "SKIP $name: no zone file /usr/share/zoneinfo/$zone on this system"
    skipped=$((skipped + 1))
    continue
  fi
  printf x >A
  printf x >B
  touch -d "$(trim "$first") UTC" A
  touch -d "$(trim "$second") UTC" B
  # A file system that cannot hold the date (only tmpfs here holds 1601 and 30828) makes it
  # another: the row is skipped, and says so.
  if [ "$(stat -c %Y A)" != "$(date -u -d "$(trim "$first") UTC" +%s)" ] ||
    [ "$(stat -c %Y B)" != "$(date -u -d "$(trim "$second") UTC" +%s)" ]; then
    echo "SKIP $name: the files' folder cannot hold these dates"
    skipped=$((skipped + 1))
    continue
  fi
  got=$(run "$zone" "$option")
  got_code=$?
  if [[ $lines == "SAME AS "* ]]; then
    want=$(run "${lines#SAME AS }" "$option")
    code=$?
  else
    want=$(printf '%b\nReturn Code: %s' "$lines" "$code")
  fi
  count=$((count + 1))
  if [ "$got" != "$want" ] || [ "$got_code" != "$code" ]; then
    failed=$((failed + 1))
    printf 'FAIL %s (TZ=%s %s)\n--- want (%s)\n%s\n--- got (%s)\n%s\n' "$name" "$zone" "$option" \
      "$code" "$want" "$got_code" "$got"
  fi
done <<<"$rows"

# A zone that is there but cannot be read is no answer: the run ends with a line that says
# why, and 1, quiet or not. What means that there is no such zone still makes it UTC. The
# files are of 2023-07-01 and 2023-12-01 at 10:00 UTC, 12:00p and 11:00a in Berlin, so that
# the zone taken for UTC would make them agree. Each row: name | what the system does to the
# run (a `ulimit` or an error strace injects: open=E... or read=E..., on the first such call
# on the zone file unless :when= says another) | option | output, \n between lines | return
# code.
refusals=$(cat <<'TABLE'
berlin_as_read | - | /t | C           1  07-01-123  12:00p\nD           1  12-01-123  11:00a\nReturn Code: 1 | 1
no_descriptor_left | ulimit -n 3 | /t | Not enough memory to run the program | 1
no_descriptor_left_quiet | ulimit -n 3 | /tq | Not enough memory to run the program | 1
stack_too_small_for_the_zone | ulimit -s 64 | /t | Not enough memory to run the program | 1
stack_enough_for_the_zone | ulimit -s 256 | /t | C           1  07-01-123  12:00p\nD           1  12-01-123  11:00a\nReturn Code: 1 | 1
open_no_descriptor_for_the_run | open=EMFILE | /t | Not enough memory to run the program | 1
open_no_descriptor_for_the_system | open=ENFILE | /t | Not enough memory to run the program | 1
open_no_kernel_memory | open=ENOMEM | /t | Not enough memory to run the program | 1
open_io_error | open=EIO | /t | Cannot read the time zone | 1
open_io_error_quiet | open=EIO | /q | Cannot read the time zone | 1
open_permission_denied | open=EACCES | /t | Cannot read the time zone | 1
open_not_permitted | open=EPERM | /t | Cannot read the time zone | 1
open_interrupted_is_made_again | open=EINTR | /t | C           1  07-01-123  12:00p\nD           1  12-01-123  11:00a\nReturn Code: 1 | 1
read_io_error | read=EIO | /t | Cannot read the time zone | 1
read_io_error_for_the_second_file | read=EIO:when=2 | /t | Cannot read the time zone | 1
read_no_kernel_memory | read=ENOMEM | /t | Not enough memory to run the program | 1
read_interrupted_is_made_again | read=EINTR | /t | C           1  07-01-123  12:00p\nD           1  12-01-123  11:00a\nReturn Code: 1 | 1
open_no_such_file_is_utc | open=ENOENT | /t | C           1  07-01-123  10:00a\nD           1  12-01-123  10:00a\nReturn Code: 0 | 0
open_links_in_a_circle_is_utc | open=ELOOP | /t | C           1  07-01-123  10:00a\nD           1  12-01-123  10:00a\nReturn Code: 0 | 0
open_device_without_a_unit_is_utc | open=ENXIO | /t | C           1  07-01-123  10:00a\nD           1  12-01-123  10:00a\nReturn Code: 0 | 0
read_of_a_folder_is_utc | read=EISDIR | /t | C           1  07-01-123  10:00a\nD           1  12-01-123  10:00a\nReturn Code: 0 | 0
read_of_a_fifo_with_nothing_yet_is_utc | read=EAGAIN | /t | C           1  07-01-123  10:00a\nD           1  12-01-123  10:00a\nReturn Code: 0 | 0
TABLE
)

berlin=/usr/share/zoneinfo/Europe/Berlin
if [ "$platform" != posix ]; then
  refusals=
elif [ "${DUOCHK_EMULATED:-false}" = true ]; then
  echo "SKIP refusals: the system calls would be the emulator's"
  refusals=
elif [ ! -f "$berlin" ]; then
  echo "SKIP refusals: no zone file for Europe/Berlin"
  refusals=
fi
printf x >C
printf x >D
touch -d '2023-07-01 10:00 UTC' C
touch -d '2023-12-01 10:00 UTC' D
while IFS='|' read -r name how option lines code; do
  [ -n "$name" ] || continue
  trim() { sed 's/^ *//; s/ *$//' <<<"$1"; }
  name=$(trim "$name") how=$(trim "$how") option=$(trim "$option") code=$(trim "$code")
  lines=$(trim "$lines")
  case $how in
  -) got=$(TZ=Europe/Berlin "${program[@]}" C D "$option") ;;
  "ulimit "*)
    # A dynamic loader needs a descriptor of its own before the program runs, and a
    # sanitizer more stack; without TZ's zone the program needs neither.
    read -ra limit <<<"${how#ulimit }"
    if ! (ulimit "${limit[@]}" && TZ= "${program[@]}" C C /q); then
      echo "SKIP $name: the program cannot start with $how"
      skipped=$((skipped + 1))
      continue
    fi
    got=$(ulimit "${limit[@]}" && TZ=Europe/Berlin "${program[@]}" C D "$option")
    ;;
  open=* | read=*)
    if ! command -v strace >/dev/null; then
      echo "SKIP $name: no strace to inject the error"
      skipped=$((skipped + 1))
      continue
    fi
    calls='/^open(at)?$'
    [ "${how%%=*}" = read ] && calls='/^p?read(64)?$'
    fault=${how#*=}
    [[ $fault == *:when=* ]] || fault+=:when=1
    # -P: only the calls on the zone file, whatever a dynamic loader opens before it.
    got=$(TZ=Europe/Berlin strace -qq -o /dev/null -P "$berlin" -e trace="$calls" \
      -e inject="$calls:error=$fault" "${program[@]}" C D "$option")
    ;;
  esac
  got_code=$?
  want=$(printf '%b' "$lines")
  count=$((count + 1))
  if [ "$got" != "$want" ] || [ "$got_code" != "$code" ]; then
    failed=$((failed + 1))
    printf 'FAIL %s (%s %s)\n--- want (%s)\n%s\n--- got (%s)\n%s\n' "$name" "$how" "$option" \
      "$code" "$want" "$got_code" "$got"
  fi
done <<<"$refusals"

echo "zones: $((count - failed)) passed, $failed failed, $skipped skipped"
[ "$failed" -eq 0 ] && [ "$count" -gt 0 ]
