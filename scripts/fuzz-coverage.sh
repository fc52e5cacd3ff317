#!/usr/bin/env bash
# Line coverage of src/attrlog/ reached by the readers' fuzz target: builds it with clang's
# source-based coverage (no sanitizers), fuzzes for SECONDS (default 600) from the seed corpus with
# the dictionary, then prints llvm-cov's report for src/attrlog/. The merged profile stays in
# build-fuzz-coverage/fuzz.profdata for `llvm-cov-14 show`.
#   scripts/fuzz-coverage.sh [SECONDS]
# JOBS (default: every processor) bounds the build's parallel jobs.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
seconds=${1:-600}
build=build-fuzz-coverage
scripts/install-deps.sh

flags="-fprofile-instr-generate -fcoverage-mapping"
CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPHY_BUILD_FUZZ=ON \
  -DPHY_BUILD_TESTS=OFF -DPHY_BUILD_EXAMPLES=OFF -DPHY_FUZZ_SANITIZE=fuzzer \
  -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$flags" \
  -DCMAKE_SHARED_LINKER_FLAGS="$flags" >/dev/null
cmake --build "$build" -j "${JOBS:-$(nproc)}" --target ReaderFuzz

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp fuzz/corpus/* "$work/"
LLVM_PROFILE_FILE="$work/fuzz-%p.profraw" "$build/fuzz/ReaderFuzz" -max_total_time="$seconds" \
  -dict=fuzz/ReaderFuzz.dict -print_final_stats=1 "$work" 2>"$work/fuzz.log" ||
  { tail -30 "$work/fuzz.log"; exit 1; }
grep -E '^stat::number_of_executed_units' "$work/fuzz.log" || true

llvm-profdata-14 merge -sparse "$work"/fuzz-*.profraw -o "$build/fuzz.profdata"
llvm-cov-14 report "$build/fuzz/ReaderFuzz" -object "$build/src/libphy88e1680.so" \
  -object "$build/src/libphynax.so" -instr-profile="$build/fuzz.profdata" \
  "$root/src/attrlog/"
