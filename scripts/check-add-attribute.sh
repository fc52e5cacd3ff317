#!/usr/bin/env bash
# Follows README.md's "Adding an attribute" in a scratch copy of the tree, a bool on the chip,
# then builds and runs every test there, and checks that the wrong identifier the README warns of
# stops the build as it says: the recipe is what a newcomer does first, so it must hold.
# Each edit is a row the README shows word for word; the check fails at once if the README and
# this script part ways.
#   scripts/check-add-attribute.sh
# JOBS (default: every processor) bounds the build's and the tests' parallel jobs; the scratch
# copy goes away at the end unless KEEP_SCRATCH=1.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
jobs=${JOBS:-$(nproc)}

# file, the table macro the row joins at its end, the row.
edits=(
  "src/model/Phy88E1680ChipConfig.h|PHY88E1680_CHIP_CONFIG_TABLE|  VALUE(272, fanPresent, FanPresent, bool, bool)"
  "tests/ExpectedTables.h|TEST_CHIP_CONFIG_ATTRS|  X(272, fanPresent, FanPresent, flag, \"bool\", true)"
)

for edit in "${edits[@]}"; do
  row=${edit##*|}
  if ! grep -qxF -- "$row" README.md; then
    echo "check-add-attribute: README.md no longer shows the row '$row'" >&2
    exit 1
  fi
done

scratch=$(mktemp -d)
if [[ ${KEEP_SCRATCH:-0} == 1 ]]; then
  echo "check-add-attribute: scratch copy in $scratch" >&2
else
  trap 'rm -rf "$scratch"' EXIT
fi
# The tree as it stands, committed or not, without build directories.
git ls-files -z --cached --others --exclude-standard |
  while IFS= read -r -d '' f; do [[ -e $f ]] && printf '%s\0' "$f"; done |
  tar --null -T - -cf - | tar -xf - -C "$scratch"

# Appends a row to the end of a table macro: the table's last row gains its line continuation and
# the new row ends the table.
append_row() {
  local file=$1 table=$2 row=$3
  awk -v table="$table" -v row="$row" '
    index($0, "#define " table "(") == 1 { inside = 1 }
    inside && !/\\$/ { print $0 " \\"; print row; inside = 0; found = 1; next }
    { print }
    END { if (!found) exit 1 }
  ' "$scratch/$file" >"$scratch/$file.new" || {
    echo "check-add-attribute: no table $table in $file" >&2
    exit 1
  }
  mv "$scratch/$file.new" "$scratch/$file"
}

for edit in "${edits[@]}"; do
  IFS='|' read -r file table row <<<"$edit"
  append_row "$file" "$table" "$row"
done

cmake -S "$scratch" -B "$scratch/build" -G Ninja -DPHY_WARNINGS_AS_ERRORS=ON >/dev/null
cmake --build "$scratch/build" -j "$jobs"
ctest --test-dir "$scratch/build" --output-on-failure -j "$jobs"
echo "check-add-attribute: the recipe builds and passes every test"

# The wrong choice the README warns of, 271 (the chip's collection): the chip's source stops at
# the static assertion whose message the README quotes, and the diagnostic names 271.
message="attribute identifier already used by another attribute or collection of the type"
if [[ $(tr '\n' ' ' <README.md) != *"$message"* ]]; then
  echo "check-add-attribute: README.md no longer quotes '$message'" >&2
  exit 1
fi
sed -i 's/^  VALUE(272, fanPresent,/  VALUE(271, fanPresent,/' "$scratch/src/model/Phy88E1680ChipConfig.h"
chip_object=src/CMakeFiles/phy88e1680.dir/model/Phy88E1680ChipConfig.cpp.o
if diagnostic=$(cmake --build "$scratch/build" -t "$chip_object" 2>&1); then
  echo "check-add-attribute: identifier 271, which coreConfig has, still builds" >&2
  exit 1
fi
if ! grep -qF "$message" <<<"$diagnostic" || ! grep -qF "shared = 271" <<<"$diagnostic"; then
  echo "check-add-attribute: identifier 271 fails to build without naming the clash:" >&2
  echo "$diagnostic" >&2
  exit 1
fi
echo "check-add-attribute: a used identifier stops the build at the assertion, which names it"
