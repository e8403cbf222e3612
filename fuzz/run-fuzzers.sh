#!/usr/bin/env bash
# Builds the libFuzzer targets in a clang build directory and runs them one after another, one
# job each, so that a two-core machine stays usable. Without a list, all targets run.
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
all_targets=(load bmp tga pcx psd jpeg jpeg_inplace project_file settings_file update_file)
[ ${#targets[@]} -eq 0 ] && targets=("${all_targets[@]}")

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
    jpeg | jpeg_inplace) echo "$testdata/jpeg/variants $testdata/damaged/jpeg" ;;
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
    *) echo 0 ;;
  esac
}

# Every public test picture up to 256 KB (larger ones would be cut to -max_len anyway), once as
# it is and, for the formats with a reduced-scale decode, once more at reduced scale.
make_load_seeds() {
  local out="$1" n=0 f b
  while IFS= read -r -d '' f; do
    b=$(name_byte "$f")
    n=$((n + 1))
    { printf "\\x$(printf %02x "$b")"; cat "$f"; } >"$out/seed-$n"
    case "${f,,}" in
      *.jpg | *.jpeg | *.jp2 | *.j2k | *.dng | *.wmf)
        { printf "\\x$(printf %02x $((b | 128)))"; cat "$f"; } >"$out/seed-$n-reduced" ;;
    esac
  done < <(find "$testdata" -type f -size -256k ! -path '*/ref/*' ! -path '*/LICENSES/*' \
             ! -name 'README*' ! -name 'MANIFEST.tsv' -print0)
}

# Small files of the other readers, as the program writes them and a little beside.
make_text_seeds() {
  local out="$1"
  case "$2" in
    project_file)
      printf '[IMAGES]\r\nImageCount=1\r\n0=/photos/a.jpg\r\n1=/photos/b.png\r\n[SETTINGS]\r\nWTTypeUse=1\r\nImageFile=/logos/logo.png\r\nWTAngle=3\r\nWTSize=4\r\nWTTextBlend=1\r\nWTSaveTo=/out\r\nWTSaveParam=1\r\nWTType=2\r\n' >"$out/picture.tsry"
      printf '\xef\xbb\xbf; by hand\n[IMAGES]\nImageCount=-1\n[SETTINGS]\nWTTypeUse=2\nWTText=\xc2\xa9 text\nWTTextSized=1\nWTTextFont=Sans\nWTTextSize=36\nWTTextColor=16744512\nWTTextRenderQ=5\nWTType=4\n' >"$out/text.tsry" ;;
    settings_file)
      printf 'Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software\\Kelvo Software\\Tessary]\n"V"=dword:0000002a\n"S"="text \\"quoted\\""\n"B"=hex:01,00,00,00\n@="x"\n' >"$out/settings.reg" ;;
    update_file)
      printf '2.5\r\nline 2\r\nline 3\r\nline 4\r\nline 5\r\n' >"$out/updates.txt"
      printf '\xff\xfe2\x00.\x001\x00\r\x00\n\x00' >"$out/utf16.txt" ;;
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
  [ "$t" = bmp ] && find "$testdata/bmp" "$testdata/damaged/bmp" "$testdata/ico" \
    "$testdata/damaged/ico" -type f ! -path '*/ref/*' -exec cp -f {} "$work/seeds/" \;
  [ "$t" = load ] && make_load_seeds "$work/seeds"
  make_text_seeds "$work/seeds" "$t"
  echo "fuzz_$t: ${seconds}s"
  (cd "$work" && LSAN_OPTIONS="suppressions=$here/lsan.supp" "$build_dir/fuzz/fuzz_$t" -jobs=1 -workers=1 -max_total_time="$seconds" \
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
