#!/usr/bin/env bash
# Import speed and size against two other full-text engines, on one corpus, in one run:
#   1. our Tab Separated import of NAME.tsv into a new database
#   2. our Simple import of NAME.txt (records separated by blank lines)
#   3. SQLite FTS5: .import of NAME.tsv into a (title, body) table
#   4. Xapian: the simpleindex example over NAME.txt
# Each run starts in a fresh temporary directory; wall time and peak memory come from
# /usr/bin/time, sizes are the bytes of every file the run made.
#
#   bash bench/import_bench.sh [CORPUS_DIR [NAME]]     # defaults: /tmp/corpus large
#   ORVALION=path/to/orvalion bash bench/import_bench.sh /tmp/corpus small
#
# The corpus is made when missing (needs root for apt-get); so are the other engines.
# The machines are noisy: compare programs within one run, and repeat before quoting.
set -euo pipefail

corpus=${1:-/tmp/corpus}
name=${2:-large}
repo=$(cd "$(dirname "$0")/.." && pwd)
program=${ORVALION:-$repo/build/orvalion}

need_packages() {
  local missing=()
  for package in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$package")
    fi
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "installing: ${missing[*]}" >&2
    apt-get install -y "${missing[@]}" >/dev/null || {
      apt-get update >/dev/null && apt-get install -y "${missing[@]}" >/dev/null
    }
  fi
}

need_packages time sqlite3 xapian-tools xapian-examples

if [ ! -f "$corpus/$name.tsv" ] || [ ! -f "$corpus/$name.txt" ]; then
  need_packages dict-gcide dict-foldoc fortunes
  python3 "$repo/../shared/bench/make_corpus.py" --out "$corpus" small large
fi
tsv=$(cd "$corpus" && pwd)/$name.tsv
txt=$(cd "$corpus" && pwd)/$name.txt

if [ ! -x "$program" ]; then
  cmake -S "$repo" -B "$repo/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$repo/build" -j2 --target orvalion >/dev/null
fi

simpleindex=/usr/lib/xapian-examples/examples/simpleindex
work=$(mktemp -d "${TMPDIR:-/tmp}/import-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT

# The record type every import of ours fills: Title, then Body. No stopwords, like the others.
home=$work/home
mkdir -p "$home"
cat >"$home/Orvalion.def" <<'EOF'
[records]
Entry Title Body

[fields]
Title Font="Courier" Points=10 Type="Line of text"
Body Font="Courier" Points=10 Type="Text"
EOF
: >"$home/stopword.lst"

lines() { wc -l <"$1" | tr -d ' '; }
bytes() { du -sb --apparent-size "$@" | awk '{s += $1} END {print s + 0}'; }

# Runs a command under /usr/bin/time; sets SECONDS_TAKEN and PEAK_KB. A run that fails (an
# import that lost records or characters fails too) gets "failed" and no memory figure: the time
# of a run that did not do the work must not stand in the table beside those that did.
timed() {
  local log=$work/time.log
  if ! /usr/bin/time -f '%e %M' -o "$log" "$@" >"$work/run.out" 2>"$work/run.err"; then
    echo "failed: $*" >&2
    tail -5 "$work/run.err" >&2
    SECONDS_TAKEN=failed PEAK_KB=
    return 0
  fi
  read -r SECONDS_TAKEN PEAK_KB < <(tail -1 "$log")
}

declare -A TIME MEM SIZE COUNT

# Import method numbers count from 1: 8 is Tab Separated, 9 is Simple. Flags 0: no line is
# taken as column names, so every line of the .tsv becomes a record.
ours() {  # ours KEY METHOD SOURCE
  local dir=$work/$1
  mkdir -p "$dir"
  timed "$program" --batch -e "FileNew($dir/bench.tex)" \
    -e "Import($2, \"$3\", \"\", \"Entry\", \"\", 0)" "@$home"
  TIME[$1]=$SECONDS_TAKEN MEM[$1]=$PEAK_KB SIZE[$1]=$(bytes "$dir"/bench.*)
  COUNT[$1]=$("$program" --batch --info "@$home" "$dir/bench.tex" 2>/dev/null |
    sed -n 's/^Records: *//p' | head -1)
  COUNT[$1]=${COUNT[$1]:-?}
}

echo "corpus: $name ($corpus)"
echo "  $name.tsv: $(bytes "$tsv") bytes, $(lines "$tsv") lines"
echo "  $name.txt: $(bytes "$txt") bytes"
if [ -f "$corpus/$name.stats.json" ]; then
  echo "  records: $(sed -n 's/.*"records": *\([0-9]*\).*/\1/p' "$corpus/$name.stats.json")"
fi
echo "program: $program"
echo

ours ours-tsv 8 "$tsv"
ours ours-simple 9 "$txt"

mkdir -p "$work/fts5"
cat >"$work/fts5.sql" <<EOF
CREATE VIRTUAL TABLE docs USING fts5(title, body);
.mode ascii
.separator "\t" "\n"
.import $tsv docs
EOF
timed sqlite3 "$work/fts5/docs.db" ".read $work/fts5.sql"
TIME[fts5]=$SECONDS_TAKEN MEM[fts5]=$PEAK_KB SIZE[fts5]=$(bytes "$work/fts5")
COUNT[fts5]=$(sqlite3 "$work/fts5/docs.db" 'SELECT count(*) FROM docs;')

timed sh -c "exec $simpleindex '$work/xapian' < '$txt'"
TIME[xapian]=$SECONDS_TAKEN MEM[xapian]=$PEAK_KB SIZE[xapian]=$(bytes "$work/xapian")
COUNT[xapian]=$(xapian-delve "$work/xapian" 2>/dev/null | sed -n 's/^number of documents = //p')
COUNT[xapian]=${COUNT[xapian]:-?}

printf '%-26s %10s %12s %14s %10s\n' engine seconds "peak MB" "size bytes" records
row() {
  printf '%-26s %10s %12s %14s %10s\n' "$1" "${TIME[$2]}" \
    "$(awk -v k="${MEM[$2]}" 'BEGIN {if (k == "") print "-"; else printf "%.1f", k / 1024}')" \
    "${SIZE[$2]}" "${COUNT[$2]}"
}
row "ours, Tab Separated .tsv" ours-tsv
row "ours, Simple .txt" ours-simple
row "SQLite FTS5, .tsv" fts5
row "Xapian simpleindex, .txt" xapian
echo
divide() {
  awk -v a="$1" -v b="$2" 'BEGIN {
    if (a ~ /^[0-9.]+$/ && b ~ /^[0-9.]+$/ && b + 0 > 0) printf "%.2f\n", a / b; else print "?"
  }'
}
echo "ours(TSV)/FTS5 time:    $(divide "${TIME[ours-tsv]}" "${TIME[fts5]}")"
echo "ours(TSV)/Xapian time:  $(divide "${TIME[ours-tsv]}" "${TIME[xapian]}")"
echo "ours(TSV) size / .tsv:  $(divide "${SIZE[ours-tsv]}" "$(bytes "$tsv")")"
echo "ours(Simple) size / .txt: $(divide "${SIZE[ours-simple]}" "$(bytes "$txt")")"
echo "FTS5 size / .tsv:       $(divide "${SIZE[fts5]}" "$(bytes "$tsv")")"
echo "Xapian size / .txt:     $(divide "${SIZE[xapian]}" "$(bytes "$txt")")"
