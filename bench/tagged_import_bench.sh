#!/usr/bin/env bash
# Tagged import speed against the Tab Separated import of the same records, in one run:
#   1. our Tab Separated import of NAME.tsv (Title<TAB>Body per line) into a new database
#   2. our tagged import of the same records written as tagged text: a "TI  - " line with the
#      title, the body cut into "AB  - " and continuation lines of about 70 characters, an
#      "ER  - " line and a blank line per record, read through an import format file
# Each run starts in a fresh temporary directory; wall time, processor time (user and system,
# steadier than wall time on a shared machine) and peak memory come from /usr/bin/time, sizes are the bytes of every file the run made.
#
#   bash bench/tagged_import_bench.sh [CORPUS_DIR [NAME]]     # defaults: /tmp/corpus large
#   ORVALION=path/to/orvalion bash bench/tagged_import_bench.sh /tmp/corpus small
#
# The corpus is made from Debian's dict-gcide when missing (see bench/README.md).
set -euo pipefail

corpus=${1:-/tmp/corpus}
name=${2:-large}
repo=$(cd "$(dirname "$0")/.." && pwd)
program=${ORVALION:-$repo/build/orvalion}

if [ ! -f "$corpus/$name.tsv" ]; then
  python3 "$repo/../shared/bench/make_corpus.py" --out "$corpus" "$name"
fi
tsv=$(cd "$corpus" && pwd)/$name.tsv

work=$(mktemp -d "${TMPDIR:-/tmp}/tagged-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT

home=$work/home
mkdir -p "$home"
cat >"$home/Orvalion.def" <<'DEF'
[records]
Entry Title Body

[fields]
Title Font="Courier" Points=10 Type="Line of text"
Body Font="Courier" Points=10 Type="Text"
DEF
: >"$home/stopword.lst"
cat >"$home/tagged.imp" <<'IMP'
; one record per TI ... ER block; untagged lines continue the field before them
:Entry=^ER  -
Title=^TI  - 
Body=^AB  - 
=^[A-Z][A-Z0-9]  - 
IMP

tagged=$work/$name.ris
awk -F '\t' '{
  print "TY  - GEN"
  print "TI  - " $1
  body = $2; first = 1
  while (length(body) > 0) {
    cut = 70
    if (length(body) > cut) { while (cut > 1 && substr(body, cut, 1) != " ") cut--; if (cut <= 1) cut = 70 }
    else cut = length(body)
    piece = substr(body, 1, cut); body = substr(body, cut + 1)
    sub(/ +$/, "", piece)
    if (first) { print "AB  - " piece; first = 0 } else print "      " piece
  }
  print "ER  - "
  print ""
}' "$tsv" >"$tagged"

bytes() { du -sb --apparent-size "$@" | awk '{s += $1} END {print s + 0}'; }

timed() {
  local log=$work/time.log
  if ! /usr/bin/time -f '%e %U %S %M' -o "$log" "$@" >"$work/run.out" 2>"$work/run.err"; then
    echo "failed: $*" >&2
    tail -5 "$work/run.err" >&2
  fi
  read -r SECONDS_TAKEN USER_SECONDS SYSTEM_SECONDS PEAK_KB < <(tail -1 "$log")
  CPU_SECONDS=$(awk -v u="$USER_SECONDS" -v s="$SYSTEM_SECONDS" 'BEGIN {printf "%.2f", u + s}')
}

declare -A TIME CPU MEM SIZE COUNT

# Import method numbers count from 1: 3 is tagged, 8 is Tab Separated. Option 1 strips the
# continuation lines' leading blanks.
ours() {  # ours KEY METHOD SOURCE FORMAT TYPE FLAGS
  local dir=$work/$1
  mkdir -p "$dir"
  timed "$program" --batch -e "FileNew($dir/bench.tex)" \
    -e "Import($2, \"$3\", \"$4\", \"$5\", \"\", $6)" "@$home"
  TIME[$1]=$SECONDS_TAKEN CPU[$1]=$CPU_SECONDS MEM[$1]=$PEAK_KB SIZE[$1]=$(bytes "$dir"/bench.*)
  COUNT[$1]=$("$program" --batch --info "@$home" "$dir/bench.tex" 2>/dev/null |
    sed -n 's/^Records: *//p' | head -1)
  COUNT[$1]=${COUNT[$1]:-?}
}

echo "corpus: $name ($corpus)"
echo "  $name.tsv: $(bytes "$tsv") bytes, $(wc -l <"$tsv" | tr -d ' ') lines"
echo "  tagged:    $(bytes "$tagged") bytes, $(wc -l <"$tagged" | tr -d ' ') lines"
echo "program: $program"
echo

ours tsv 8 "$tsv" "" Entry 0
ours tagged 3 "$tagged" "$home/tagged.imp" "" 1

printf '%-28s %10s %10s %10s %14s %10s\n' import seconds "cpu s" "peak MB" "size bytes" records
row() {
  printf '%-28s %10s %10s %10s %14s %10s\n' "$1" "${TIME[$2]}" "${CPU[$2]}" \
    "$(awk -v k="${MEM[$2]}" 'BEGIN {printf "%.1f", k / 1024}')" "${SIZE[$2]}" "${COUNT[$2]}"
}
row "Tab Separated (.tsv)" tsv
row "tagged (format file)" tagged
echo
divide() { awk -v a="$1" -v b="$2" 'BEGIN {if (b + 0 > 0 && a != "") printf "%.2f\n", a / b; else print "?"}'; }
echo "tagged/TSV time:     $(divide "${TIME[tagged]}" "${TIME[tsv]}")"
echo "tagged/TSV cpu time: $(divide "${CPU[tagged]}" "${CPU[tsv]}")"
