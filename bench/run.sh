#!/usr/bin/env bash
# Runs every benchmark of the pack: each bench/*.py and bench/*.sh but this one,
# with the build folder as its argument. Figures go to standard output, one line
# each (bench/lib/harness.py has the format), progress to standard error. A
# benchmark that fails (a program under test failed) is reported, the others
# still run, and the exit code is 1.
#   bench/run.sh [BUILD_DIR]
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
# The played terminal (tests/support/played_terminal.py) takes Debian's
# python3-pyte, which the system's Python has (another python3 first on PATH
# may not).
PACK_PYTHON=/usr/bin/python3
[ -x "$PACK_PYTHON" ] || PACK_PYTHON=python3
export PACK_PYTHON
failed=()
for script in "$here"/*.py "$here"/*.sh; do
  [ -e "$script" ] || continue
  [ "$(basename "$script")" = run.sh ] && continue
  echo "== $(basename "$script")" >&2
  case $script in
    *.py) "$PACK_PYTHON" -B "$script" "$build" ;;
    *) bash "$script" "$build" ;;
  esac || failed+=("$(basename "$script")")
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "failed: ${failed[*]}" >&2
  exit 1
fi
