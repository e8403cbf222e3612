#!/usr/bin/env bash
# Builds the libFuzzer targets in a clang build directory and runs campaigns one after another,
# one fuzzer process at a time, so that a two-core machine stays usable. Without a list, every
# campaign runs.
#   fuzz/run-fuzzers.sh [seconds per campaign, default 600] [campaigns...]
# A campaign is a target (bmp tga pcx psd jpeg jpeg_inplace project_file settings_file
# update_file), the generic target over every format at once (load), or the generic target
# seeded with one format only (load:FORMAT, FORMAT one of the names in `formats` below), so that
# each format can get its own hours. Corpora, logs and any findings go to <build>/fuzz-work/<campaign>/; each finished
# campaign appends a line to <build>/fuzz-work/summary.tsv. See fuzz/README.md.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
source_dir="$(dirname "$here")"
build_dir="${TESSARY_FUZZ_BUILD:-$source_dir/build-fuzz}"
testdata="${TESSARY_TESTDATA:-$source_dir/../shared/testdata}"
seconds="${1:-600}"
shift || true
campaigns=("$@")
formats=(wmf raw heif jp2 webp tiff png gif jpeg psd tga pcx bmp ico pnm wbmp)
if [ ${#campaigns[@]} -eq 0 ]; then
  campaigns=($(printf 'load:%s ' "${formats[@]}") bmp tga pcx psd jpeg jpeg_inplace project_file
             settings_file update_file)
fi

# The binary a campaign runs.
target_of() { echo "${1%%:*}"; }

if [ ! -f "$build_dir/build.ninja" ]; then
  # clang does not know some of gcc's warning options that the project turns on.
  CC=clang-14 CXX=clang++-14 cmake -S "$source_dir" -B "$build_dir" -G Ninja \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSARY_FUZZ=ON -DTESSARY_SANITIZE=ON \
    -DTESSARY_BUILD_TESTS=OFF -DCMAKE_C_FLAGS=-Wno-unknown-warning-option \
    -DCMAKE_CXX_FLAGS=-Wno-unknown-warning-option >/dev/null
fi
targets=$(for c in "${campaigns[@]}"; do echo "fuzz_$(target_of "$c")"; done | sort -u)
cmake --build "$build_dir" -j2 --target $targets

# File name extensions of each format's test files; damaged ones are found the same way.
format_extensions() {
  case "$1" in
    jpeg) echo jpg jpeg ;;
    png) echo png ;;
    tiff) echo tif tiff ;;
    gif) echo gif ;;
    webp) echo webp ;;
    heif) echo heic heif avif ;;
    jp2) echo jp2 j2k ;;
    raw) echo dng cr2 nef arw orf raf rw2 pef ;;
    wmf) echo wmf emf ;;
    psd) echo psd ;;
    tga) echo tga ;;
    pcx) echo pcx dcx ;;
    bmp) echo bmp dib ;;
    ico) echo ico cur ;;
    pnm) echo pnm pbm pgm ppm ;;
    wbmp) echo wbmp ;;
    *) echo "unknown format $1" >&2; exit 2 ;;
  esac
}

# The generic target reads a first byte that names the file (see kNames in fuzz_load.cpp); its
# top bit asks for a reduced-scale decode.
name_byte() {
  case "${1,,}" in
    *.tga) echo 1 ;;
    *.pcx) echo 2 ;;
    *.dng | *.cr2 | *.nef | *.arw | *.orf | *.raf | *.rw2 | *.pef) echo 3 ;;
    *.wmf) echo 4 ;;
    *.mask) echo 5 ;;
    *.ico) echo 6 ;;
    *.pnm | *.pbm | *.pgm | *.ppm) echo 7 ;;
    *.wbmp) echo 8 ;;
    *) echo 0 ;;
  esac
}

# Test pictures of the given extensions (all of them without a list) up to 256 KB, each with its
# name byte in front; for the formats with a reduced-scale decode, once more at reduced scale.
make_load_seeds() {
  local out="$1" n=0 f b ext
  shift
  local pattern=()
  for ext in "$@"; do pattern+=(-o -iname "*.$ext"); done
  [ $# -gt 0 ] && pattern=(\( "${pattern[@]:1}" \))
  while IFS= read -r -d '' f; do
    b=$(name_byte "$f")
    n=$((n + 1))
    { printf "\\x$(printf %02x "$b")"; cat "$f"; } >"$out/seed-$n"
    case "${f,,}" in
      *.jpg | *.jpeg | *.jp2 | *.j2k | *.dng | *.wmf)
        { printf "\\x$(printf %02x $((b | 128)))"; cat "$f"; } >"$out/seed-$n-reduced" ;;
    esac
  done < <(find "$testdata" "$here/seeds/heif" -type f -size -256k "${pattern[@]}" \
             ! -path '*/ref/*' ! -path '*/LICENSES/*' ! -name 'README*' ! -name 'MANIFEST.tsv' \
             -print0)
}

# A DCX seed: the page table in front of one PCX picture.
make_dcx_seed() {
  local pcx="$testdata/pcx/indexed4.pcx"
  [ -f "$pcx" ] || return 0
  { printf "$2"; printf '\xb1\x68\xde\x3a\x0c\x00\x00\x00\x00\x00\x00\x00'; cat "$pcx"; } >"$1"
}

make_seeds() {
  local campaign="$1" out="$2"
  case "$campaign" in
    load) make_load_seeds "$out"; make_dcx_seed "$out/seed.dcx" '\x00' ;;
    load:pcx) make_load_seeds "$out" $(format_extensions pcx); make_dcx_seed "$out/seed.dcx" '\x00' ;;
    load:*) make_load_seeds "$out" $(format_extensions "${campaign#load:}") ;;
    tga | pcx | psd | jpeg | jpeg_inplace)
      local ext
      for ext in $(format_extensions "${campaign%_inplace}"); do
        find "$testdata" -type f -iname "*.$ext" ! -path '*/ref/*' -exec cp -f {} "$out/" \;
      done
      [ "$campaign" = pcx ] && make_dcx_seed "$out/seed.dcx" ''
      ;;
    bmp)
      find "$testdata/bmp" "$testdata/damaged/bmp" "$testdata/ico" "$testdata/damaged/ico" \
        -type f ! -path '*/ref/*' -exec cp -f {} "$out/" \; ;;
    *) cp -f "$here/seeds/$campaign"/* "$out/" ;;
  esac
  if [ -z "$(ls -A "$out")" ]; then
    echo "no seeds for $campaign" >&2
    exit 2
  fi
}

# Raw and JPEG 2000 test files run to 100 KB; the others fit in 64 KB.
max_len() {
  case "$1" in
    load:raw | load:jp2) echo 131072 ;;
    *) echo 65536 ;;
  esac
}

summary="$build_dir/fuzz-work/summary.tsv"
mkdir -p "$build_dir/fuzz-work"
[ -f "$summary" ] || printf 'date\tcampaign\tseconds\texecutions\tcov\tft\tcorpus\tfindings\n' >"$summary"

for c in "${campaigns[@]}"; do
  work="$build_dir/fuzz-work/${c/:/-}"
  mkdir -p "$work/corpus" "$work/seeds"
  make_seeds "$c" "$work/seeds"
  echo "$c: ${seconds}s"
  start=$(date +%s)
  touch "$work/.started"
  # Qt's image plugins warn about every broken file; the fuzzer would spend its time writing that.
  (cd "$work" && LSAN_OPTIONS="suppressions=$here/lsan.supp" QT_LOGGING_RULES='*=false' \
     "$build_dir/fuzz/fuzz_$(target_of "$c")" -jobs=1 -workers=1 -max_total_time="$seconds" \
     -rss_limit_mb=2048 -timeout=10 -max_len="$(max_len "$c")" -print_final_stats=1 \
     -artifact_prefix="$work/" corpus seeds) || true
  log="$work/fuzz-0.log"
  # Executions, coverage (edges, features) and corpus size of the finished run: the last
  # status line, and the executions from the final statistics.
  status=$(grep -E '^#[0-9]+[[:space:]]' "$log" | tail -1 || true)
  echo "$status"
  execs=$(grep -oE 'stat::number_of_executed_units: [0-9]+' "$log" | tail -1 | grep -oE '[0-9]+$' ||
          echo "${status%%[[:space:]]*}" | tr -d '#')
  cov=$(grep -oE 'cov: [0-9]+' <<<"$status" | grep -oE '[0-9]+' || echo -)
  ft=$(grep -oE 'ft: [0-9]+' <<<"$status" | grep -oE '[0-9]+' || echo -)
  corp=$(grep -oE 'corp: [0-9]+' <<<"$status" | grep -oE '[0-9]+' || echo -)
  # Findings of this run only; those of earlier runs stay beside them.
  found=$(find "$work" -maxdepth 1 -type f -newer "$work/.started" \( -name 'crash-*' -o \
            -name 'leak-*' -o -name 'timeout-*' -o -name 'oom-*' \) | wc -l)
  printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$(date -u +%FT%TZ)" "$c" "$(($(date +%s) - start))" \
    "${execs:--}" "$cov" "$ft" "$corp" "$found" >>"$summary"
  if [ "$found" -gt 0 ]; then
    echo "$c: FINDINGS in $work"
  else
    echo "$c: no findings"
  fi
done
