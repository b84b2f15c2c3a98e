# shellcheck shell=bash disable=SC2034 # the arrays are for the scripts that source this
# What bench/run and bench/link-options share; sourced, not run.

# The three zone settings a run is measured in: a title, the environment word (none for TZ
# unset) and the zone file a run opens, "-" for none. The file is what duochk is seen to open
# under strace (bench/run checks that it still is); the limit opens the same.
zone_titles=('TZ unset' 'TZ=America/New_York' 'TZ=UTC0')
zone_words=('' 'TZ=America/New_York' 'TZ=UTC0')
zone_files=(/etc/localtime /usr/share/zoneinfo/America/New_York -)

# private_localtime SCRIPT ARG...: runs SCRIPT ARG... again in a mount namespace of its own in
# which /etc/localtime is the file of DUOCHK_BENCH_LOCALTIME (a name under
# /usr/share/zoneinfo, Europe/Berlin unless told), so that a run with TZ unset reads a zone
# with rules wherever it is measured; returns, having said so, where that cannot be done
# (root, unshare and an /etc/localtime are needed) or DUOCHK_BENCH_LOCALTIME is "system".
# In the namespace DUOCHK_BENCH_IN_NAMESPACE holds the zone's name.
private_localtime() {
  local name=${DUOCHK_BENCH_LOCALTIME:-Europe/Berlin}
  [ "$name" != system ] && [ -z "${DUOCHK_BENCH_IN_NAMESPACE:-}" ] || return 0
  local zone=/usr/share/zoneinfo/$name
  [ -f "$zone" ] || { echo "bench: no zone file $zone" >&2; exit 2; }
  if [ -e /etc/localtime ] &&
    unshare --mount --propagation private mount --bind "$zone" /etc/localtime 2>/dev/null; then
    # Mounted over the file that /etc/localtime leads to, seen by this run's processes alone.
    # shellcheck disable=SC2016 # the inner shell expands them
    exec unshare --mount --propagation private env DUOCHK_BENCH_IN_NAMESPACE="$name" \
      bash -c 'mount --bind "$1" /etc/localtime && shift && exec "$@"' bench "$zone" "$@"
  fi
  echo "FALLBACK: no mount namespace of our own here (root, unshare and an /etc/localtime are" \
    "needed): TZ unset reads the machine's own /etc/localtime, not $name's file"
}

# localtime_note: what /etc/localtime is, for the figures' heading.
localtime_note() {
  local size transitions
  [ -e /etc/localtime ] || { echo "none: TZ unset takes UTC"; return; }
  size=$(stat -L -c %s /etc/localtime)
  transitions=$((16#$(od -An -tx1 -j32 -N4 /etc/localtime | tr -d ' \n')))
  if [ -n "${DUOCHK_BENCH_IN_NAMESPACE:-}" ]; then
    printf "%s's file, put there for this run alone" "$DUOCHK_BENCH_IN_NAMESPACE"
  else
    printf "the machine's own (%s)" "$(readlink -f /etc/localtime)"
  fi
  printf ', %d bytes, %d transitions\n' "$size" "$transitions"
}

# bench_tools DIR: the timer, the limit and the floor, built into DIR. The floor must be one
# loaded segment, or it is no floor.
bench_tools() {
  local dir=$1 here
  here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
  [ "$(uname -m)" = x86_64 ] || { echo "bench: the limit and the floor are written for x86-64" >&2; exit 2; }
  local tool
  for tool in cc readelf; do
    command -v "$tool" >/dev/null || { echo "bench: $tool is needed" >&2; exit 2; }
  done
  # No C library, no stack protector, no unwind tables, no loop the compiler would turn into
  # a call to memcpy; text and read-only data in one segment, as duochk is linked.
  # shellcheck disable=SC2054 # the commas belong to the linker options
  local bare=(-O2 -static -nostdlib -ffreestanding -fno-builtin -fno-stack-protector
    -fno-asynchronous-unwind-tables -fno-tree-loop-distribute-patterns -Wall -Wextra -Werror
    -Wl,-z,noseparate-code -Wl,--build-id=none)
  cc -O2 -Wall -Wextra -Werror -o "$dir/timer" "$here/timer.c"
  cc "${bare[@]}" -o "$dir/limit" "$here/limit.c"
  cc "${bare[@]}" -o "$dir/floor" "$here/floor.c"
  local loads
  loads=$(load_segments "$dir/floor")
  [ "${loads%%:*}" = 1 ] || { echo "bench: the floor has $loads loaded segments, not one" >&2; exit 2; }
}

# load_segments PROGRAM: how many loaded segments, and each one's permissions ("2: RE RW").
load_segments() {
  readelf -lW "$1" | awk '$1 == "LOAD" { f = ""; for (i = 7; i < NF; i++) f = f $i; n++; s = s " " f }
    END { print n ":" s }'
}

# ratio SAMPLES I J: command I's time over command J's, round by round (columns I and J of
# the timer's samples, from 0), as "median half-interval first-quartile third-quartile": the
# median of the rounds' ratios, half the width of its 95 % interval (the order statistics
# n/2 -+ 0.98 sqrt(n), which assume nothing of the distribution), and the middle half of the
# rounds, so that drift during the run cancels and the noise shows.
ratio() {
  awk -v i="$(($2 + 1))" -v j="$(($3 + 1))" '{ printf "%.6f\n", $i / $j }' "$1" | sort -g |
    awk '{ v[NR] = $1 }
      END {
        n = NR; d = 0.98 * sqrt(n)
        lo = int(n / 2 - d); if (lo < 1) lo = 1
        hi = int(n / 2 + d + 1); if (hi > n) hi = n
        m = n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
        printf "%.4f %.4f %.4f %.4f\n", m, (v[hi] - v[lo]) / 2, v[int((n - 1) / 4) + 1], v[int(3 * (n - 1) / 4) + 1]
      }'
}

# show_ratio "MEDIAN HALF Q1 Q3": "1.067 +-0.004 (1.04-1.09)".
show_ratio() {
  awk -v s="$1" 'BEGIN { split(s, f, " "); printf "%.3f +-%.3f (%.2f-%.2f)", f[1], f[2], f[3], f[4] }'
}
