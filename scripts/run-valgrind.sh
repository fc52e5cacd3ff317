#!/usr/bin/env bash
# Memcheck over the example and every test binary, in a build without sanitizers: any error, or a
# definite leak, fails the run. Each test binary runs in shards, all of them in parallel.
#   scripts/run-valgrind.sh [BUILD_DIR]
# JOBS (default: every processor) bounds the build and the jobs run at once; SHARDS (default 4)
# splits each test binary.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
build=${1:-build-valgrind}
jobs=${JOBS:-$(nproc)}
export SHARDS=${SHARDS:-4}
scripts/install-deps.sh

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPHY_SANITIZE=OFF \
  -DPHY_COUNT_ALLOCATIONS=OFF >/dev/null
cmake --build "$build" -j "$jobs"

VALGRIND_LOGS=$(mktemp -d)
export VALGRIND_LOGS
trap 'rm -rf "$VALGRIND_LOGS"' EXIT

# One job: its name, its shard, the program. Prints the findings of a job that fails.
memcheck() {
  local name=$1 shard=$2 program=$3
  local log="$VALGRIND_LOGS/$name"
  if GTEST_TOTAL_SHARDS=$SHARDS GTEST_SHARD_INDEX=$shard valgrind --tool=memcheck \
    --error-exitcode=1 --leak-check=full --errors-for-leak-kinds=definite --track-origins=yes \
    -q --log-file="$log.vg" "$program" >"$log.out" 2>&1; then
    echo "valgrind: $name clean"
  else
    echo "valgrind: $name FAILED"
    cat "$log.vg"
    tail -20 "$log.out"
    return 1
  fi
}
export -f memcheck

{
  echo "example 0 $build/examples/main_road"
  for test in "$build"/tests/test_*; do
    [[ -x $test && -f $test ]] || continue
    for ((shard = 0; shard < SHARDS; ++shard)); do
      echo "$(basename "$test")-$shard $shard $test"
    done
  done
} | xargs -P "$jobs" -L 1 bash -c 'memcheck "$@"' memcheck || {
  echo "valgrind: findings above" >&2
  exit 1
}
echo "valgrind: all clean"
