#!/usr/bin/env bash
# Line coverage of src/attrlog/ reached by the readers' fuzz target: builds it with clang's
# source-based coverage (no sanitizers), fuzzes for SECONDS (default 600) from the seed corpus with
# the dictionary, then prints llvm-cov's report for src/attrlog/ and the reader functions (the
# table below) that the run left at 0 hits, and fails when there is one. The merged profile stays
# in build-fuzz-coverage/fuzz.profdata for `llvm-cov-14 show`. JOBS (default nproc) bounds the
# build's parallel jobs.
#   [JOBS=N] scripts/fuzz-coverage.sh [SECONDS]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
seconds=${1:-600}
jobs=${JOBS:-$(nproc)}
build="build-fuzz-coverage"
scripts/install-deps.sh

# The reader functions: in each file, those whose demangled name matches the extended regular
# expression ("." for every function of the file). They are the incoming-record readers of
# src/attrlog/ and what they read with in src/platform/ and src/nax/; the writers and the
# bookkeeping around them share some of these files and are left out.
readers="
src/attrlog/Readers.h .
src/attrlog/Readers.cpp .
src/attrlog/Record.cpp compoundRecordRead|compoundArgumentsSkip
src/attrlog/Creation.h NameArg::read|argumentRead|argumentsRead|boundedByteRead|::make\(|::holds\(
src/attrlog/config/CollectionReaders.h .
src/attrlog/config/CollectionReaders.cpp .
src/attrlog/config/Transaction.h .
src/attrlog/config/Transaction.cpp .
src/attrlog/config/PortConfigAdapter.cpp overrideRead|handleAttrDeserialization
src/attrlog/TableAdapter.h rowRead|collectionRowRead|tableRead|memberIs|handleAttrDeserialization
src/attrlog/config/NamedEntityAdapters.h handleAttrDeserialization
src/attrlog/config/CreationRecords.cpp entityFromLog
src/platform/PhyConfigAdapter.cpp naxValueNext
src/platform/PlatformAttrLog.cpp portIdNext
src/platform/StatusAttrLog.cpp naxValueNext|Instance|ethPhyIntfStatusNext|valueRead
src/platform/StatusAttrLog.h naxEnumInstance
src/nax/NboAttrLog.cpp In::(next|recordNext|recordEnd|frame|bytesPass|payload|skipTo|atPayload|entityIdOverwrite)
src/nax/AttrLogIn.h In::(next|payload)
src/nax/ByteConnection.cpp ByteConnection::In::|operator>>
src/nax/ByteConnection.h ByteConnection::In::
src/nax/Demuxer.cpp Demuxer::(recordHandle|recordTake|recordsHandle)
"

flags="-fprofile-instr-generate -fcoverage-mapping"
CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPHY_BUILD_FUZZ=ON \
  -DPHY_BUILD_TESTS=OFF -DPHY_BUILD_EXAMPLES=OFF -DPHY_FUZZ_SANITIZE=fuzzer \
  -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$flags" \
  -DCMAKE_SHARED_LINKER_FLAGS="$flags" >/dev/null
cmake --build "$build" -j "$jobs" --target ReaderFuzz

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp fuzz/corpus/* "$work/"
# The scheduler as .ci/run sets it (docs/fuzzing.md).
LLVM_PROFILE_FILE="$work/fuzz-%p.profraw" "$build/fuzz/ReaderFuzz" -max_total_time="$seconds" \
  -dict=fuzz/ReaderFuzz.dict -entropic_feature_frequency_threshold=1 -print_final_stats=1 \
  "$work" 2>"$work/fuzz.log" ||
  { tail -30 "$work/fuzz.log"; exit 1; }
grep -E '^stat::(number_of_executed_units|average_exec_per_sec)' "$work/fuzz.log" || true

llvm-profdata-14 merge -sparse "$work"/fuzz-*.profraw -o "$build/fuzz.profdata"
# A compiler launcher such as ccache may compile from the build directory with relative paths:
# the coverage map then names "$root/$build/../src/...", which is taken for "$root/src/...".
cov=(-object "$build/src/libphy88e1680.so" -object "$build/src/libphynax.so"
  -instr-profile="$build/fuzz.profdata" -path-equivalence="$root/$build/..,$root")
llvm-cov-14 report "$build/fuzz/ReaderFuzz" "${cov[@]}" "$root/src/attrlog/"

# Each function of the reader files as "hit<TAB>file<TAB>name", hit 1 when its first region ran
# (a function that never ran misses every region), with the name demangled; the copies of one
# function in several objects count as one.
echo "$readers" | awk 'NF == 2' >"$work/readers"
mapfile -t files < <(awk -v root="$root/" '{ print root $1 }' "$work/readers")
llvm-cov-14 report "$build/fuzz/ReaderFuzz" "${cov[@]}" --show-functions "${files[@]}" 2>/dev/null |
  awk -v root="$root/" '
    /^File / {
      file = substr($2, 2, length($2) - 3)
      if (index(file, root) == 1) file = substr(file, length(root) + 1)
      sub(/^.*\/\.\.\//, "", file) # from the build directory, which sits in the root
      next
    }
    NF >= 10 && $2 ~ /^[0-9]+$/ && $1 != "TOTAL" {
      name = $1
      sub(/^[^:]*:_Z/, "_Z", name) # the source file that prefixes a local symbol
      printf "%d\t%s\t%s\n", ($3 < $2), file, name
    }' |
  llvm-cxxfilt-14 >"$work/functions"
# No function at all means that the report named none of the files: nothing was checked.
[[ -s $work/functions ]] || { echo "fuzz-coverage: the report holds no reader function" >&2; exit 1; }
awk -F'\t' '
  NR == FNR { split($0, row, " "); pattern[row[1]] = row[2]; next }
  ($2 in pattern) && $3 ~ pattern[$2] { hit[$2 ": " $3] += $1 }
  END { for (f in hit) if (hit[f] == 0) print "  " f }' "$work/readers" "$work/functions" |
  sort >"$work/unreached"
echo
echo "Reader functions at 0 hits: $(wc -l <"$work/unreached")"
cat "$work/unreached"
[[ ! -s $work/unreached ]]
