#!/usr/bin/env bash
# Runs every benchmark of the pack and prints its figures.
#   bench/run.sh [BUILD_DIR]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
for script in "$here"/*.sh; do
  [ "$(basename "$script")" = run.sh ] && continue
  echo "== $(basename "$script" .sh)"
  bash "$script" "$build" | cat
done
echo "== terminal output"
bash "$here/../tests/platform/terminal/measure_terminal.sh" "$build" | cat
