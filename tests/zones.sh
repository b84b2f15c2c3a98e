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

# Without TZ the system's own zone applies: the same lines as with its name given.
system_zone=$(readlink /etc/localtime 2>/dev/null | sed 's|.*/zoneinfo/||')
if [ "$platform" = posix ] && [ -n "$system_zone" ] && [ -f "/usr/share/zoneinfo/$system_zone" ]; then
  rows+=$'\n'"unset_is_system_zone | posix | - | /t | 2024-07-01 16:00 | 2024-01-15 17:00 | SAME AS $system_zone | -"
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
  printf x >A
  printf x >B
  touch -d "$(trim "$first") UTC" A
  touch -d "$(trim "$second") UTC" B
  # A file system that cannot hold the date (only tmpfs here holds 1601 and 30828) makes it
  # another: the row is skipped, and says so.
  if [ "$(stat -c %Y A)" != "$(date -u -d "$(trim "$first") UTC" +%s)" ] ||
    [ "$(stat -c %Y B)" != "$(date -u -d "$(trim "$second") UTC" +%s)" ]; then
    echo "SKIP $name: the files' folder cannot hold these dates"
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
echo "zones: $((count - failed)) passed, $failed failed"
[ "$failed" -eq 0 ] && [ "$count" -gt 0 ]
