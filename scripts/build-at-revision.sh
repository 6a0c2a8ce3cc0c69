#!/usr/bin/env bash
# Builds the plug-in library of an earlier git revision, for instance the build before a
# change to compare against (scripts/compare-libraries.sh), and prints the library's path.
#   scripts/build-at-revision.sh REV [DIR]
# The revision is checked out into a temporary git worktree, which is removed again (with
# its registration) when the build ends; the build itself stays in DIR (default
# out/revisions/REV's short hash, or $FX_OUT_DIR/revisions/...). The build's messages go to
# standard error, the path to standard output, so a caller can take it:
#   before=$(scripts/build-at-revision.sh HEAD~1)
set -euo pipefail
[ $# -ge 1 ] && [ $# -le 2 ] || { echo "usage: $0 REV [DIR]" >&2; exit 2; }
root=$(cd "$(dirname "$0")/.." && pwd)
commit=$(git -C "$root" rev-parse --verify --quiet "$1^{commit}") || { echo "$0: no revision '$1'" >&2; exit 2; }
# DIR as the caller meant it, from the folder the script was started in.
[ $# -eq 2 ] && mkdir -p "$2" && dir=$(cd "$2" && pwd)
cd "$root"
if [ $# -eq 1 ]; then
  dir=${FX_OUT_DIR:-out}/revisions/$(git rev-parse --short "$commit")
  mkdir -p "$dir"
  dir=$(cd "$dir" && pwd)
fi

source_dir=$(mktemp -d)
cleanup() {
  git worktree remove --force "$source_dir" 2>/dev/null || { rm -rf "$source_dir"; git worktree prune; }
}
trap cleanup EXIT
git worktree add --detach --quiet "$source_dir" "$commit" >&2

# The cache of an earlier build in DIR names another source folder: configure afresh.
rm -rf "$dir/CMakeCache.txt" "$dir/CMakeFiles"
cmake -S "$source_dir" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFX_BUILD_TESTS=OFF -DFX_BUILD_TOOLS=OFF >&2
cmake --build "$dir" -j"$(nproc)" --target ZodZirEvarodive >&2
library=$(find "$dir" -name ZodZirEvarodive.so -print -quit)
[ -n "$library" ] || { echo "$0: the build made no ZodZirEvarodive.so" >&2; exit 1; }
echo "$library"
