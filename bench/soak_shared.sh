#!/usr/bin/env bash
# Shared mode under load: WRITERS processes open one database in shared mode at once and each
# saves SAVES records (every fourth saved again, longer, so that it moves to a new block); then
# every save is looked for by its text and through the index. Repeats ROUNDS times. Prints what
# it found and exits non-zero on any loss. With COST=N it also times N saves of one process in
# single-user mode against the same in shared mode.
#
#   bash bench/soak_shared.sh                      # 8 writers x 2,000 saves, 3 rounds
#   WRITERS=16 SAVES=5000 ROUNDS=10 bash bench/soak_shared.sh
#   DIR=/mnt/share COST=500 bash bench/soak_shared.sh
#
# DIR is where the database is made (default: a new directory under $TMPDIR or /tmp). Every
# save flushes the database's files to the disk, so a disk-backed DIR is much slower than a
# memory one (/dev/shm); both are worth running. SOAK=path/to/shared_soak picks the program.
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
writers=${WRITERS:-8}
saves=${SAVES:-2000}
rounds=${ROUNDS:-3}
cost=${COST:-0}
program=${SOAK:-$repo/build/shared_soak}
if [ ! -x "$program" ]; then
  nice cmake --build "$repo/build" -j2 --target shared_soak >&2
fi
dir=${DIR:-}
made=""
if [ -z "$dir" ]; then
  dir=$(mktemp -d "${TMPDIR:-/tmp}/orvalion_soak.XXXXXX")
  made=$dir
fi
trap '[ -n "$made" ] && rm -rf "$made"' EXIT

status=0
for round in $(seq 1 "$rounds"); do
  echo "round $round of $rounds: $writers writers x $saves saves in $dir"
  if ! "$program" soak "$dir" "$writers" "$saves"; then
    status=1
  fi
done
if [ "$cost" -gt 0 ]; then
  "$program" cost "$dir" "$cost" || status=1
fi
if [ "$status" -eq 0 ]; then
  echo "soak: no loss in $rounds rounds"
else
  echo "soak: LOSS (see above)"
fi
exit "$status"
