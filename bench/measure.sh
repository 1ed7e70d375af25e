# shellcheck shell=bash disable=SC2154  # $work is set by the script that sources this
# How the benchmarks measure (sourced by bench/world.sh, bench/collision.sh
# and bench/language.sh), so that a busy, shared machine does not decide their
# figures: processor time rather than wall time, the median of several
# rounds whose runs take turns, and beside it the instruction count under
# callgrind, which the load does not move. The caller sets $work (a
# scratch folder).

# perf counts processor time to the microsecond where the kernel lets it;
# /usr/bin/time's figure has a resolution of 10 ms.
if command -v perf >/dev/null && perf stat -x, -e task-clock -o "$work/perf_probe" true >/dev/null 2>&1; then
  measure_with_perf=1
else
  measure_with_perf=0
fi

# Runs a command (its output to $work/out) and prints its processor time
# (user + system) in milliseconds, three decimals.
cpu_ms() {
  if [ "$measure_with_perf" = 1 ]; then
    perf stat -x, -e task-clock -o "$work/cpu_time" "$@" >"$work/out"
    awk -F, '$3 == "task-clock" { printf "%.3f\n", $1 }' "$work/cpu_time"
  else
    /usr/bin/time -f '%U %S' -o "$work/cpu_time" "$@" >"$work/out"
    awk '{ printf "%.3f\n", ($1 + $2) * 1000 }' "$work/cpu_time"
  fi
}

# The same in seconds, four decimals.
cpu_seconds() { cpu_ms "$@" | awk '{ printf "%.4f\n", $1 / 1000 }'; }

# The median of the numbers in a file (or on standard input), one a line.
median() { sort -g "$@" | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# Whether instruction counts are wanted and can be had: INSTRUCTIONS=0 turns
# them off; without valgrind they are left out, with a note.
instructions_wanted() {
  [ "${INSTRUCTIONS:-1}" != 0 ] || return 1
  command -v valgrind >/dev/null && return 0
  echo "(no instruction counts: valgrind is missing; scripts/deps.sh installs it)" >&2
  return 1
}

# The instructions a command runs, counted by callgrind.
instructions() {
  valgrind --tool=callgrind --callgrind-out-file="$work/callgrind" "$@" >/dev/null 2>"$work/valgrind"
  awk '/Collected :/ { print $NF }' "$work/valgrind"
}

# The load average of the last minute, five and fifteen minutes.
load_average() { cut -d' ' -f1-3 /proc/loadavg; }
