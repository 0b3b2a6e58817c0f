#!/usr/bin/env bash
# On-demand benchmarks (not part of the tests): builds what they need, measures Tolvane
# against baselines side by side in one run on this machine, prints the table and keeps it
# in bench/RESULTS.md. Every server here binds 127.0.0.1.
#   bash bench/run.sh            (RUNS=… repeats each one-shot measure, 100 by default;
#                                 SETTINGS_RUNS=… each settings step, 5 by default)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
runs=${RUNS:-100}
settings_cap=${SETTINGS_CAP:-120}  # seconds one settings step may take before it is cut
settings_runs=${SETTINGS_RUNS:-5}
commit=$(git describe --always --dirty)  # before the results file is written

# Every baseline is installed here, as the tests install what they need: a row measured
# against a command that never ran would be a lie.
need=()
command -v curl >/dev/null || need+=(curl)
command -v cc >/dev/null || need+=(gcc libc6-dev)
if [ "${#need[@]}" -gt 0 ]; then
  apt-get -o DPkg::Lock::Timeout=600 install -y --no-install-recommends "${need[@]}"
fi

cmake --preset default >/dev/null
cmake --build build/default --target tolvane-cli bench_programs
out=$root/build/bench
mkdir -p "$out"
for program in static_server minimal_get measure; do
  cc -O2 -Wall -Wextra -Werror -o "$out/$program" "bench/$program.c"
done
cli=$root/build/default/bin/tolvane-cli
work=$(mktemp -d)
server_pid=
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

"$out/static_server" >"$work/server.log" &
server_pid=$!
for _ in $(seq 50); do [ -s "$work/server.log" ] && break; sleep 0.1; done
port=$(head -1 "$work/server.log")
base=http://127.0.0.1:$port/r.cgi
requests() { grep -c '^GET ' "$work/server.log" || true; }

# measure COMMAND…: prints "wall_us cpu_us maxrss_kib" of one run. A run that fails ends the
# benchmarks, naming the command: its figures would be a failure's, not the program's.
measure() {
  local status=0
  "$out/measure" "$@" >/dev/null 2>"$work/measure.err" || status=$?
  if [ "$status" != 0 ]; then
    echo "bench: exit status $status from: $*" >&2
    tail -5 "$work/measure.err" >&2
    return 1
  fi
  tail -1 "$work/measure.err"
}

# one_shot NAME COMMAND…: RUNS runs, interleaved by the caller; keeps the sums.
declare -A wall cpu peak
one_shot() {
  local name=$1 line
  shift
  line=$(measure "$@") || exit 1
  read -r w c m <<<"$line"
  wall[$name]=$((${wall[$name]:-0} + w))
  cpu[$name]=$((${cpu[$name]:-0} + c))
  ((m > ${peak[$name]:-0})) && peak[$name]=$m
  return 0
}

# An empty settings file, so that the programs take only what their arguments give; a
# settings file that is named must be there.
: >"$work/empty.ini"
# A client that failed would be measured as fast: each must get the address once first.
"$cli" get --url "$base" --name alice --config "$work/empty.ini" >/dev/null
curl -sf "$base?get=alice" >/dev/null
"$out/minimal_get" "$base?get=alice" >/dev/null

echo "== get: $runs runs each, interleaved"
for _ in $(seq "$runs"); do
  one_shot tolvane "$cli" get --url "$base" --name alice --config "$work/empty.ini"
  one_shot curl curl -s "$base?get=alice"
  one_shot minimal "$out/minimal_get" "$base?get=alice"
done

echo "== run: one registration each, $((runs / 10)) times, vs a set and a get of the minimal client"
run_tolvane() {
  local before pid_file=$work/run.pid
  before=$(requests)
  rm -f "$pid_file"
  MEASURE_PIDFILE=$pid_file "$out/measure" "$cli" run /I1 /Nalice "/U$base" \
    --config "$work/empty.ini" >/dev/null 2>"$work/run.measure" &
  local measurer=$!
  # The pair is sent at once; then the run waits for its next minute.
  for _ in $(seq 100); do (($(requests) >= before + 2)) && [ -s "$pid_file" ] && break; sleep 0.05; done
  if (($(requests) < before + 2)) || [ ! -s "$pid_file" ]; then
    echo "bench: tolvane-cli run sent no pair" >&2
    cat "$work/run.measure" >&2
    exit 1
  fi
  kill -TERM "$(cat "$pid_file")"
  local status=0
  wait "$measurer" || status=$?
  if [ "$status" != 0 ]; then
    echo "bench: tolvane-cli run ended with status $status" >&2
    cat "$work/run.measure" >&2
    exit 1
  fi
  read -r w c m < <(tail -1 "$work/run.measure")
  cpu[run_tolvane]=$((${cpu[run_tolvane]:-0} + c))
  ((m > ${peak[run_tolvane]:-0})) && peak[run_tolvane]=$m
  return 0
}
for _ in $(seq $((runs / 10))); do
  run_tolvane
  one_shot run_minimal "$out/minimal_get" "$base?set=alice"
  one_shot run_minimal "$out/minimal_get" "$base?get=alice"
done

# Nor may a window program that failed: each must start and end once first.
for program in bench_window_start bench_bare_window; do
  QT_QPA_PLATFORM=offscreen "$root/build/default/bench/$program" ||
    { echo "bench: $program failed" >&2; exit 1; }
done

echo "== window: $((runs / 5)) starts each, offscreen"
for _ in $(seq $((runs / 5))); do
  QT_QPA_PLATFORM=offscreen one_shot window "$root/build/default/bench/bench_window_start"
  QT_QPA_PLATFORM=offscreen one_shot bare_window "$root/build/default/bench/bench_bare_window"
done
rm -f "$root/build/default/bench/bench_window_start.ini"

# A save ends in a flush to the disk, whose time varies far more than the work does: each
# step is the median of SETTINGS_RUNS runs; a step cut once is not tried again.
echo "== settings: open and save, median of $settings_runs runs each"
declare -A settings
# median: the middle of the numbers read, or nothing when a run was cut.
median() { sort -n | awk '/cut/ { cut = 1 } { v[NR] = $1 } END { if (!cut && NR) print v[int((NR + 1) / 2)] }'; }
for entries in 10 1000 10000; do
  file=$work/settings-$entries.ini
  "$root/build/default/bench/bench_settings" make "$entries" "$file"
  for step in open save; do
    times=()
    for _ in $(seq "$settings_runs"); do
      status=0
      time=$(timeout "$settings_cap" "$root/build/default/bench/bench_settings" "$step" \
        "$entries" "$file") || status=$?
      if [ "$status" = 124 ]; then
        times+=(cut)
        break
      elif [ "$status" != 0 ]; then
        echo "bench: settings $step of $entries entries failed with status $status" >&2
        exit 1
      fi
      times+=("$time")
    done
    settings[$step-$entries]=$(printf '%s\n' "${times[@]}" | median)
  done
done

# A file at the size bound of each kind of line that costs the text's index most: the time
# of its load (the median of SETTINGS_RUNS runs, against the aim of a second) and the peak
# resident set (the largest of those runs, against the file's size).
echo "== settings: loading a file at the size bound, median of $settings_runs runs each"
bound_kinds=(lines equals sections keys keyed-sections)
declare -A bound_ms bound_peak
declare -A bound_name=([lines]="line ends only" [equals]='"=" lines' [sections]="one-line sections"
  [keys]="distinct keys" [keyed-sections]="sections of one-letter keys")
for kind in "${bound_kinds[@]}"; do
  file=$work/bound-$kind.ini
  "$root/build/default/bench/bench_settings" make-bound "$kind" "$file"
  times=()
  for _ in $(seq "$settings_runs"); do
    status=0
    "$out/measure" "$root/build/default/bench/bench_settings" open 0 "$file" >"$work/bound.ms" \
      2>"$work/measure.err" || status=$?
    if [ "$status" != 0 ]; then
      echo "bench: settings load of a file of $kind at the bound failed with status $status" >&2
      tail -5 "$work/measure.err" >&2
      exit 1
    fi
    times+=("$(cat "$work/bound.ms")")
    read -r _ _ m < <(tail -1 "$work/measure.err")
    ((m > ${bound_peak[$kind]:-0})) && bound_peak[$kind]=$m
  done
  bound_ms[$kind]=$(printf '%s\n' "${times[@]}" | median)
done
bound_kib=$(($(stat -c %s "$work/bound-lines.ini") / 1024))

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (a == "" || b == "" || b == 0) print "—"; else printf "%.2f", a / b }'; }
ms() { awk -v t="$1" -v n="$2" 'BEGIN { printf "%.2f", t / n / 1000 }'; }
mib() { awk -v k="$1" 'BEGIN { printf "%.2f", k / 1024 }'; }
cell() { if [ -n "$1" ]; then printf '%.1f' "$1"; else printf '> %s' "$((settings_cap * 1000))"; fi; }
regs=$((runs / 10))
starts=$((runs / 5))

table=$(
  cat <<TABLE
| Measure | Tolvane | Baseline | Ratio |
|---|---|---|---|
| \`get\` wall time, ms per run, vs the minimal C client | $(ms "${wall[tolvane]}" "$runs") | $(ms "${wall[minimal]}" "$runs") | $(ratio "${wall[tolvane]}" "${wall[minimal]}") |
| \`get\` wall time, ms per run, vs \`curl -s\` | $(ms "${wall[tolvane]}" "$runs") | $(ms "${wall[curl]}" "$runs") | $(ratio "${wall[tolvane]}" "${wall[curl]}") |
| \`get\` peak memory, MiB, vs the minimal C client | $(mib "${peak[tolvane]}") | $(mib "${peak[minimal]}") | $(ratio "${peak[tolvane]}" "${peak[minimal]}") |
| \`get\` peak memory, MiB, vs \`curl -s\` | $(mib "${peak[tolvane]}") | $(mib "${peak[curl]}") | $(ratio "${peak[tolvane]}" "${peak[curl]}") |
| \`run\` peak memory, MiB, vs the minimal C client | $(mib "${peak[run_tolvane]}") | $(mib "${peak[run_minimal]}") | $(ratio "${peak[run_tolvane]}" "${peak[run_minimal]}") |
| \`run\` CPU, ms per registration, vs the minimal C client's set and get | $(ms "${cpu[run_tolvane]}" "$regs") | $(ms "${cpu[run_minimal]}" "$regs") | $(ratio "${cpu[run_tolvane]}" "${cpu[run_minimal]}") |
| window start, ms, vs a bare Qt window | $(ms "${wall[window]}" "$starts") | $(ms "${wall[bare_window]}" "$starts") | $(ratio "${wall[window]}" "${wall[bare_window]}") |
| window peak memory, MiB, vs a bare Qt window | $(mib "${peak[window]}") | $(mib "${peak[bare_window]}") | $(ratio "${peak[window]}" "${peak[bare_window]}") |
| settings open, ms, 1000 entries vs 10 | $(cell "${settings[open-1000]}") | $(cell "${settings[open-10]}") | $(ratio "${settings[open-1000]}" "${settings[open-10]}") |
| settings open, ms, 10000 entries vs 10 | $(cell "${settings[open-10000]}") | $(cell "${settings[open-10]}") | $(ratio "${settings[open-10000]}" "${settings[open-10]}") |
| settings save, ms, 1000 entries vs 10 | $(cell "${settings[save-1000]}") | $(cell "${settings[save-10]}") | $(ratio "${settings[save-1000]}" "${settings[save-10]}") |
| settings save, ms, 10000 entries vs 10 | $(cell "${settings[save-10000]}") | $(cell "${settings[save-10]}") | $(ratio "${settings[save-10000]}" "${settings[save-10]}") |
$(for kind in "${bound_kinds[@]}"; do
    echo "| settings load at the size bound, ${bound_name[$kind]}, ms, vs the aim of 1 s | $(cell "${bound_ms[$kind]}") | 1000 | $(ratio "${bound_ms[$kind]}" 1000) |"
  done)
$(for kind in "${bound_kinds[@]}"; do
    echo "| settings load at the size bound, ${bound_name[$kind]}, peak MiB, vs the file's size | $(mib "${bound_peak[$kind]}") | $(mib "$bound_kib") | $(ratio "${bound_peak[$kind]}" "$bound_kib") |"
  done)
TABLE
)
# The Windows figures, kept at the end by bench/run-windows.sh, stay as they are.
windows=$(sed -n '/^## Windows/,$p' bench/RESULTS.md 2>/dev/null || true)
machine="$(uname -srm), $(nproc) cores, $(awk -F': ' '/model name/ { print $2; exit }' /proc/cpuinfo), load $(cut -d' ' -f1-3 /proc/loadavg)"
{
  echo "# Benchmark results"
  echo
  echo "Written by \`bash bench/run.sh\` on $(date -u '+%Y-%m-%d %H:%M UTC'), $machine; commit $commit."
  echo "$runs runs of each one-shot command, interleaved; $regs registrations each; $starts window starts each."
  echo "Peak memory is the largest resident set of any run. Settings steps are the median of $settings_runs runs; one cut after $settings_cap s shows as \"> $((settings_cap * 1000))\"."
  echo
  echo "$table"
  [ -z "$windows" ] || printf '\n%s\n' "$windows"
} >bench/RESULTS.md
echo
echo "$table"
