#!/usr/bin/env bash
# Builds the benchmarks (Release, in their own build directory), runs every binary with the medians
# of 10 interleaved repetitions, and prints one table of ratios: this library / its reference; then
# the record path's goals (bench/ratios.py's GOALS), each with its goal and whether this run meets
# it.
#   scripts/run-benchmarks.sh [BUILD_DIR]
# BUILD_DIR (default: build-bench) is taken relative to the repository root; the JSON and console
# output of each binary stay in BUILD_DIR/bench-results. The tables go to standard output,
# everything else to standard error. JOBS (default: every processor) bounds the build's parallel
# jobs. Each binary runs pinned to one processor, BENCH_CPU (default: the last one it may run on), so that the
# rows bound by memory are not moved between caches halfway; BENCH_CPU=none runs them unpinned.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

build=${1:-build-bench}
jobs=${JOBS:-$(nproc)}
binaries=(bench_mutator bench_dispatch bench_record bench_generic_if bench_directory
  bench_member_identifier bench_full_sync)

scripts/install-deps.sh --bench
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPHY_BUILD_BENCHMARKS=ON \
  -DPHY_BUILD_TESTS=OFF -DPHY_BUILD_EXAMPLES=OFF >/dev/null
cmake --build "$build" -j "$jobs" --target "${binaries[@]}" >&2

pin=()
cpu_wanted=${BENCH_CPU:-$(python3 -c "import os; print(max(os.sched_getaffinity(0)))")}
if [[ $cpu_wanted != none ]] && command -v taskset >/dev/null; then
  pin=(taskset -c "$cpu_wanted")
fi

results=$build/bench-results
mkdir -p "$results"
outputs=()
for b in "${binaries[@]}"; do
  echo "run-benchmarks: $b" >&2
  "${pin[@]}" "$build/bench/$b" --benchmark_repetitions=10 --benchmark_enable_random_interleaving=true \
    --benchmark_report_aggregates_only=true --benchmark_out_format=json \
    --benchmark_out="$results/$b.json" >"$results/$b.txt" 2>&1
  outputs+=("$results/$b.json")
done

cpu=$(grep -m1 '^model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//')
load=$(cut -d' ' -f1-3 /proc/loadavg)
where=${pin[2]:+pinned to processor ${pin[2]}}
echo "Machine: $(nproc) CPUs, ${cpu:-unknown CPU}, load average $load at the end;" \
  "Release; ${where:-unpinned}; medians of 10 interleaved repetitions"
echo
python3 bench/ratios.py "${outputs[@]}"
