#!/usr/bin/env bash
# The main job: builds the program, makes the sample database on the first run (the records of
# sample/books.tsv imported as Tab Separated text), then runs a search given on the command line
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
  # Tab Separated import (method 8) of the books into the record type Book.
  "$program" --batch -e "FileNew($database)" \
    -e "Import(8, \"$PWD/sample/books.tsv\", \"\", Book, \"\", 0)" "@$home"
  echo "made $database from sample/books.tsv"
fi

"$program" --batch --info "@$home" "$database" "${@:-sea [or] river}"
