#!/usr/bin/env bash
# Prints the sample database's books through sample/books.prn into build/sample/books.pdf and
# renders its first page to docs/print-sample.png (the picture the README shows).
#   bash tools/print_sample.sh                 # every book
#   bash tools/print_sample.sh 'sea [or] river'
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target orvalion >/dev/null

program=build/orvalion
database=build/sample/sample.tex
mkdir -p build/sample
if [ ! -f "$database" ]; then
  "$program" --batch -e "FileNew($database)" \
    -e "Import(8, \"$PWD/sample/books.tsv\", \"\", Book, \"\", 0)" "@sample"
fi
# The printer setting lives in the settings file; a private one keeps the user's untouched.
export XDG_CONFIG_HOME="$PWD/build/sample/config"
"$program" --batch -e "PrinterSetup(\"$PWD/build/sample/books.pdf\", A4, Portrait)" \
  -e "Print(2, 1, 1000000, \"$PWD/sample/books.prn\")" "@sample" "$database" "${@:-*}"
pdftoppm -png -r 80 -f 1 -l 1 -singlefile build/sample/books.pdf docs/print-sample
echo "printed build/sample/books.pdf; its first page is docs/print-sample.png"
