#!/usr/bin/env bash
# The main job: builds the program, makes the sample database on the first run (records of
# sample/books.tsv typed in through command lines), then runs a search given on the command line
# and prints its hits. Later runs reuse the database.
#   bash tools/demo.sh                      # searches for: sea [or] river
#   bash tools/demo.sh 'Pages>400 [and] (date)<1/1/1850'
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target orvalion >/dev/null

program=build/orvalion
home=sample             # holds the record type (Orvalion.def) and the stopword list
database=build/sample/sample.tex
mkdir -p build/sample

if [ ! -f "$database" ]; then
  script=build/sample/make-sample.cmd
  python3 - sample/books.tsv "$database" >"$script" <<'PY'
import sys
rows = [line.rstrip("\n").split("\t") for line in open(sys.argv[1], encoding="utf-8") if line.strip()]
def quoted(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'
print("FileNew(%s)" % quoted(sys.argv[2]))
for row in rows:
    parts = ["RecordCreate(Book)"]
    for i, value in enumerate(row):
        if i:
            parts.append("FieldDown")
        parts.append("Insert(%s)" % quoted(value))
    parts.append("Save")
    print(" ".join(parts))
PY
  "$program" --batch -f "$script" "@$home"
  echo "made $database from sample/books.tsv"
fi

"$program" --batch --info "@$home" "$database" "${@:-sea [or] river}"
