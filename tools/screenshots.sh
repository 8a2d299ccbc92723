#!/usr/bin/env bash
# Pictures of the magazine's screens, made with the headless host:
#   tools/screenshots.sh RELEASE_DIR OUT_DIR
# writes splash-a.png and splash-b.png (the two splash pictures: the magazine
# picks one at random at every start, so it is started until both were seen),
# menu.png, article.png, songs.png and closing.png.
set -euo pipefail
release=$(cd "$1" && pwd)
mkdir -p "$2"
out=$(cd "$2" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$release"

shoot() {  # script, prefix
  DOSHOST=headless DOSHOST_SCRIPT="$1" DOSHOST_DUMP="$work/$2" ./glixmag >/dev/null
}

seen=()
for try in $(seq 1 24); do
  shoot "@2500 snap:splash @7000 Esc" "s$try"
  sum=$(md5sum < "$work/s$try-splash.png" | cut -d' ' -f1)
  if [[ ! " ${seen[*]-} " == *" $sum "* ]]; then
    seen+=("$sum")
    cp "$work/s$try-splash.png" "$out/splash-$( [ ${#seen[@]} -eq 1 ] && echo a || echo b ).png"
  fi
  [ ${#seen[@]} -ge 2 ] && break
done
shoot "@7500 snap:menu Down Down Enter @10500 snap:article Esc @13500 \
       Down Down Down Down Down Enter @16500 snap:songs Esc @19500 Esc @22000 snap:closing" shots
cp "$work/shots-menu.png" "$out/menu.png"
cp "$work/shots-article.png" "$out/article.png"
cp "$work/shots-songs.png" "$out/songs.png"
cp "$work/shots-closing.png" "$out/closing.png"
ls "$out"
