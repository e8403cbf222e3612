#!/usr/bin/env bash
# Builds the libFuzzer targets of our own readers in a clang build directory and runs them one
# after another, one job each, so that a two-core machine stays usable.
#   fuzz/run-fuzzers.sh [seconds per target, default 600] [targets...]
# Corpora, logs and any crash files go to <build>/fuzz-work/<target>/.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
source_dir="$(dirname "$here")"
build_dir="${TESSARY_FUZZ_BUILD:-$source_dir/build-fuzz}"
testdata="${TESSARY_TESTDATA:-$source_dir/../shared/testdata}"
seconds="${1:-600}"
shift || true
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(tga pcx psd jpeg)

if [ ! -f "$build_dir/build.ninja" ]; then
  CC=clang-14 CXX=clang++-14 cmake -S "$source_dir" -B "$build_dir" -G Ninja \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSARY_FUZZ=ON -DTESSARY_SANITIZE=ON \
    -DTESSARY_BUILD_TESTS=OFF >/dev/null
fi
cmake --build "$build_dir" -j2 --target $(printf 'fuzz_%s ' "${targets[@]}")

# Seeds: the public test files of each format, damaged ones included.
seed_dirs() {
  case "$1" in
    tga) echo "$testdata/tga $testdata/damaged/tga" ;;
    pcx) echo "$testdata/pcx $testdata/damaged/pcx" ;;
    psd) echo "$testdata/psd $testdata/damaged/psd" ;;
    jpeg) echo "$testdata/jpeg/variants $testdata/damaged/jpeg" ;;
  esac
}

# A DCX seed: the page table in front of one PCX picture.
make_dcx_seed() {
  local pcx="$testdata/pcx/indexed4.pcx" out="$1/seed.dcx"
  [ -f "$pcx" ] || return 0
  { printf '\xb1\x68\xde\x3a\x0c\x00\x00\x00\x00\x00\x00\x00'; cat "$pcx"; } >"$out"
}

for t in "${targets[@]}"; do
  work="$build_dir/fuzz-work/$t"
  mkdir -p "$work/corpus" "$work/seeds"
  for d in $(seed_dirs "$t"); do
    [ -d "$d" ] && find "$d" -maxdepth 1 -type f -exec cp -f {} "$work/seeds/" \;
  done
  [ "$t" = pcx ] && make_dcx_seed "$work/seeds"
  echo "fuzz_$t: ${seconds}s"
  (cd "$work" && "$build_dir/fuzz/fuzz_$t" -jobs=1 -workers=1 -max_total_time="$seconds" \
     -rss_limit_mb=2048 -timeout=10 -max_len=65536 -print_final_stats=1 \
     -artifact_prefix="$work/" corpus seeds) || true
  log="$work/fuzz-0.log"
  # Executions, coverage (edges, features) and corpus size of the finished run.
  grep -E '^#[0-9]+[[:space:]]+DONE' "$log" | tail -1 || true
  if compgen -G "$work/crash-*" >/dev/null || compgen -G "$work/leak-*" >/dev/null ||
     compgen -G "$work/timeout-*" >/dev/null || compgen -G "$work/oom-*" >/dev/null; then
    echo "fuzz_$t: FINDINGS in $work"
  else
    echo "fuzz_$t: no findings"
  fi
done
