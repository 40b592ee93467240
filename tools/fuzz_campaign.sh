#!/usr/bin/env bash
# A fuzzing campaign: every fuzz target at once, in the background of a shared machine (nice 19),
# for SECONDS each (default 3600), each growing its own copy of its seeds (fuzz/corpus/NAME). A
# target that finds a fault goes on (libFuzzer's fork mode) and keeps the input in OUT/NAME/.
# Afterwards `tools/fuzz_campaign.sh --report OUT` prints the table of docs/fuzzing.md.
#   bash tools/fuzz_campaign.sh [SECONDS] [OUT]     # OUT defaults to build-fuzz/campaign
set -euo pipefail
cd "$(dirname "$0")/.."

report() {
  local out=$1
  printf '| target | seeds | inputs run | cov | ft | corpus at the end | crashes/timeouts/ooms |\n'
  printf '|---|---|---|---|---|---|---|\n'
  for log in "$out"/*/log; do
    local dir name line
    dir=$(dirname "$log")
    name=$(basename "$dir")
    # Fork mode's progress lines: "#EXECS: cov: C ft: F corp: N exec/s: E oom/timeout/crash: ..."
    line=$(grep -E '^#[0-9]+: cov: ' "$log" | tail -n 1 || true)
    printf '| %s | %s | %s | %s | %s | %s | %s |\n' "$name" "$(cat "$dir/seeds")" \
      "$(sed -E 's/^#([0-9]+):.*/\1/' <<<"$line")" \
      "$(sed -E 's/.* cov: ([0-9]+).*/\1/' <<<"$line")" \
      "$(sed -E 's/.* ft: ([0-9]+).*/\1/' <<<"$line")" \
      "$(ls "$dir/corpus" | wc -l)" \
      "$(sed -E 's#.*oom/timeout/crash: ([0-9]+)/([0-9]+)/([0-9]+).*#\3/\2/\1#' <<<"$line")"
  done
}

if [ "${1:-}" = "--report" ]; then
  report "${2:-build-fuzz/campaign}"
  exit 0
fi

seconds=${1:-3600}
out=${2:-build-fuzz/campaign}
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DORVALION_FUZZ=ON -DORVALION_WERROR=OFF -DORVALION_TESTS=OFF -DORVALION_BENCH=OFF "${launcher[@]}" >/dev/null
nice cmake --build build-fuzz -j2

mkdir -p "$out"
for target in build-fuzz/*_fuzz; do
  [ -x "$target" ] || continue
  name=$(basename "$target")
  rm -rf "${out:?}/$name"
  mkdir -p "$out/$name/corpus" "$out/$name/found"
  [ -d "fuzz/corpus/$name" ] && cp -R "fuzz/corpus/$name/." "$out/$name/corpus/"
  ls "$out/$name/corpus" | wc -l >"$out/$name/seeds"
  nice -n 19 "$target" -fork=1 -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 \
    -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=30 -max_len=4096 \
    -artifact_prefix="$out/$name/found/" "$out/$name/corpus" >"$out/$name/log" 2>&1 &
done
echo "campaign of ${seconds}s started: $out (report: bash tools/fuzz_campaign.sh --report $out)"
wait
report "$out"
