#!/usr/bin/env bash
# Orvalion against SQLite FTS5 and Xapian, side by side in one run, as a user meets them: whole
# processes, warm cache. For each corpus: an import into a new database (wall time, peak memory,
# bytes of every file made), then a set of queries, each a fresh process run RUNS times; the
# table shows medians and the ratio of ours to FTS5.
#
#   bash bench/compare.sh                      # large corpus
#   CORPORA="large xl" RUNS=7 bash bench/compare.sh
#   BENCH_CORPUS=/tmp/corpus ORVALION=build-release/orvalion XAPIAN=0 bash bench/compare.sh
#
# Setup (needs root, done when something is missing): Debian's dictionary and fortune packages
# for the corpora (bench/make_corpus.py), sqlite3, and xapian-tools with xapian-examples for
# `quest` and `simpleindex`. Our program is built as Release in build-release when ORVALION is
# not given. The machines are noisy: compare programs within one run.
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
corpus=${BENCH_CORPUS:-/tmp/corpus}
corpora=${CORPORA:-large}
runs=${RUNS:-5}
xapian=${XAPIAN:-1}  # XAPIAN=0 leaves Xapian out (its import takes most of a run)
program=${ORVALION:-$repo/build-release/orvalion}

need_packages() {
  local missing=()
  for package in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$package")
    fi
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "installing: ${missing[*]}" >&2
    apt-get install -y "${missing[@]}" >/dev/null 2>&1 || {
      apt-get update >/dev/null && apt-get install -y "${missing[@]}" >/dev/null
    }
  fi
}

need_packages time sqlite3 xapian-tools xapian-examples
for name in $corpora; do
  if [ ! -f "$corpus/$name.tsv" ] || [ ! -f "$corpus/$name.txt" ]; then
    need_packages dict-gcide dict-foldoc fortunes
    python3 "$repo/bench/make_corpus.py" --out "$corpus" "$name" >&2
  fi
done

if [ -z "${ORVALION:-}" ]; then
  if [ ! -f "$repo/build-release/build.ninja" ]; then
    cmake -S "$repo" -B "$repo/build-release" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  fi
  cmake --build "$repo/build-release" -j2 --target orvalion >/dev/null
fi

simpleindex=/usr/lib/xapian-examples/examples/simpleindex
work=$(mktemp -d "${TMPDIR:-/tmp}/compare.XXXXXX")
trap 'rm -rf "$work"' EXIT

# Our record type: Title, then Body, and no stopwords, like the others.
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

bytes() { du -sb --apparent-size "$@" | awk '{s += $1} END {print s + 0}'; }
median() { sort -g | awk '{v[NR] = $1} END {if (NR == 0) print "?"; else if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }

# timed OUT CMD...: wall seconds (nanosecond clock) and peak kB of one process; stdout to OUT.
timed() {
  local out=$1
  shift
  local start end
  start=$(date +%s%N)
  if ! /usr/bin/time -f '%M' -o "$work/mem" "$@" >"$out" 2>"$work/err"; then
    # A search with no hits exits with 1 too: only the other failures are shown.
    if ! grep -q 'exit status 1$' "$work/mem"; then
      echo "failed: $*" >&2
      tail -3 "$work/err" >&2
    fi
  fi
  end=$(date +%s%N)
  WALL=$(awk -v a="$start" -v b="$end" 'BEGIN {printf "%.4f", (b - a) / 1e9}')
  PEAK=$(tail -1 "$work/mem")
}

# Queries: label, ours, FTS5 MATCH text, Xapian query text. Ours and FTS5 both print each hit's
# number and title; quest only counts (-m 0), as printing would show whole documents. Suffix and
# infix searches have no FTS5 or Xapian form: their other columns show "—".
queries=(
  "phrase \`one of the\`|one of the|\"one of the\"|\"one of the\""
  "word \`used\`|used|used|used"
  "prefix \`pro*\`|pro*|pro*|pro*"
  "\`light [and] dark\`|light [and] dark|light AND dark|light AND dark"
  "one-letter prefix \`s*\`|s*|s*|s*"
  "suffix \`*ing\`|*ing||"
  "infix \`*ght*\`|*ght*||"
  "suffix \`*ology\`|*ology||"
  "infix \`*gram*\`|*gram*||"
)

declare -A T M S H
rows=()

for name in $corpora; do
  tsv=$(cd "$corpus" && pwd)/$name.tsv
  txt=$(cd "$corpus" && pwd)/$name.txt
  records=$(wc -l <"$tsv" | tr -d ' ')
  mb=$(awk -v b="$(bytes "$tsv")" 'BEGIN {printf "%.0f", b / 1e6}')
  dir=$work/$name
  mkdir -p "$dir/ours" "$dir/fts5"

  # Import method 8 is Tab Separated; flags 0: no line is taken as column names.
  timed "$work/out" "$program" --batch -e "FileNew($dir/ours/bench.tex)" \
    -e "Import(8, \"$tsv\", \"\", \"Entry\", \"\", 0)" "@$home"
  T[ours]=$WALL M[ours]=$PEAK S[ours]=$(bytes "$dir"/ours/bench.*)
  cat >"$work/fts5.sql" <<EOF
CREATE VIRTUAL TABLE docs USING fts5(title, body);
.mode ascii
.separator "\t" "\n"
.import $tsv docs
EOF
  timed "$work/out" sqlite3 "$dir/fts5/docs.db" ".read $work/fts5.sql"
  T[fts5]=$WALL M[fts5]=$PEAK S[fts5]=$(bytes "$dir/fts5")
  T[xapian]=0 M[xapian]=0 S[xapian]=0
  if [ "$xapian" = 1 ]; then
    timed "$work/out" sh -c "exec $simpleindex '$dir/xapian' < '$txt'"
    T[xapian]=$WALL M[xapian]=$PEAK S[xapian]=$(bytes "$dir/xapian")
  fi
  rows+=("import, $name corpus ($records records, $mb MB)|${T[ours]} s, peak $((M[ours] / 1024)) MB, files $(($(bytes "$dir"/ours/bench.*) / 1000000)) MB|${T[fts5]} s, $((M[fts5] / 1024)) MB, $((S[fts5] / 1000000)) MB|${T[xapian]} s, $((M[xapian] / 1024)) MB, $((S[xapian] / 1000000)) MB|$(awk -v a="${T[ours]}" -v b="${T[fts5]}" 'BEGIN {printf "%.2f× time", a / b}')")
  occ=$(bytes "$dir/ours/bench.occ" 2>/dev/null || echo 0)
  trm=$(bytes "$dir/ours/bench.trm" 2>/dev/null || echo 0)
  echo "$name: ours occurrence file $occ bytes, term file $trm bytes" >&2

  for q in "${queries[@]}"; do
    IFS='|' read -r label ours fts xap <<<"$q"
    for engine in ours fts5 xapian; do : >"$work/times.$engine"; done
    for _ in $(seq "$runs"); do
      # Without steps our program answers the search text with the overview of its hits.
      timed "$work/out" "$program" --batch "@$home" "$dir/ours/bench.tex" "$ours"
      echo "$WALL" >>"$work/times.ours"
      H[ours]=$(grep -c . "$work/out" || true)
      [ -n "$fts" ] || continue
      timed "$work/out" sqlite3 "$dir/fts5/docs.db" "SELECT rowid, title FROM docs WHERE docs MATCH '${fts//\'/\'\'}';"
      echo "$WALL" >>"$work/times.fts5"
      H[fts5]=$(grep -c . "$work/out" || true)
      [ "$xapian" = 1 ] || continue
      timed "$work/out" quest -d "$dir/xapian" -s none -m 0 -c 100000000 \
        -f default,boolean,phrase,wildcard "$xap"
      echo "$WALL" >>"$work/times.xapian"
      H[xapian]=$(sed -n 's/^MSet: *//p; s/.*matches estimated: *\([0-9]*\).*/\1/p' "$work/out" | head -1)
    done
    for engine in ours fts5 xapian; do
      T[$engine]=$(median <"$work/times.$engine")
    done
    ms() { awk -v s="$1" 'BEGIN {printf "%.1f ms", s * 1000}'; }
    if [ -z "$fts" ]; then
      rows+=("$label ($name; hits: ours ${H[ours]:-?})|$(ms "${T[ours]}")|—|—|—")
      continue
    fi
    rows+=("$label ($name; hits: ours ${H[ours]:-?}, FTS5 ${H[fts5]:-?})|$(ms "${T[ours]}")|$(ms "${T[fts5]}")|$(ms "${T[xapian]}")|$(awk -v a="${T[ours]}" -v b="${T[fts5]}" 'BEGIN {printf "%.2f×", a / b}')")
  done
done

echo "| work | Orvalion | SQLite FTS5 | Xapian | ratio ours / FTS5 |"
echo "|---|---:|---:|---:|---:|"
for row in "${rows[@]}"; do
  IFS='|' read -r a b c d e <<<"$row"
  echo "| $a | $b | $c | $d | $e |"
done
echo
echo "Queries: median of $runs whole processes each (start-up, open, search, exit)."
