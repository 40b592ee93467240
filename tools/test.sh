#!/usr/bin/env bash
# Builds and runs every test: once optimised, once under AddressSanitizer and
# UndefinedBehaviorSanitizer, then each fuzz target for a short run.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
fuzz_seconds=${FUZZ_SECONDS:-15}
# A compiler cache, when the machine has one, makes a second run rebuild only what changed.
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)

echo "== optimised build"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVALION_WERROR=ON "${launcher[@]}" >/dev/null
cmake --build build -j"$jobs"

echo "== fuzz targets (clang, ${fuzz_seconds}s each)"
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DORVALION_FUZZ=ON -DORVALION_WERROR=OFF -DORVALION_TESTS=OFF -DORVALION_BENCH=OFF "${launcher[@]}" >/dev/null
cmake --build build-fuzz -j"$jobs"
for target in build-fuzz/*_fuzz; do
  [ -x "$target" ] || continue
  name=$(basename "$target")
  # Each run starts from the checked-in seeds (fuzz/corpus/NAME, regression inputs included) and
  # grows a copy of them, so the seeds themselves never change.
  corpus=$(mktemp -d)
  seeds=0
  if [ -d "fuzz/corpus/$name" ]; then
    cp -R "fuzz/corpus/$name/." "$corpus/"
    seeds=$(ls "$corpus" | wc -l)
  fi
  "$target" -max_total_time="$fuzz_seconds" -max_len=4096 -print_final_stats=0 "$corpus" \
    >"$corpus.log" 2>&1 || { tail -n 40 "$corpus.log"; echo "fuzz target $target failed"; exit 1; }
  echo "$name: $seeds seeds, $(ls "$corpus" | wc -l) corpus inputs, no failure"
  rm -rf "$corpus" "$corpus.log"
done

echo "== sanitizer build (address, undefined)"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DORVALION_SANITIZE=ON \
  -DORVALION_BENCH=OFF -DORVALION_WERROR=ON "${launcher[@]}" >/dev/null
cmake --build build-asan -j"$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure -j"$jobs"

echo "== optimised tests"
ctest --test-dir build --output-on-failure -j"$jobs"
