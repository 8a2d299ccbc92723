#!/usr/bin/env bash
# The README's pictures as tools/screenshots.sh makes them from the release
# folder: every picture is there, and the seeds it uses show both splashes.
set -euo pipefail
release=$1
script=$2
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
bash "$script" "$release" "$out" >/dev/null
for f in splash-a splash-b menu article songs closing; do
  [ -s "$out/$f.png" ] || { echo "missing $f.png"; exit 1; }
done
a=$(md5sum < "$out/splash-a.png")
b=$(md5sum < "$out/splash-b.png")
[ "$a" != "$b" ] || { echo "both splash pictures are the same"; exit 1; }
