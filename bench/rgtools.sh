#!/usr/bin/env bash
# Speed and memory of topstats and rglist on 1,000,000-record user files,
# next to cat on the same data (warm cache, one run, best of a few tries).
#
#   bench/rgtools.sh [BUILD_DIR] [RECORDS]
#
# Run it with standard output going to a file or a pipe, so the programs use
# their plain-line host:  bench/rgtools.sh build | tee rgtools-bench.txt
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$here/build}" && pwd)
records=${2:-1000000}
tries=3

find_exe() {
  for p in "$build/release/$1" "$build/rgtools/$1/$1"; do
    [ -x "$p" ] && { echo "$p"; return; }
  done
  echo "no $1 under $build (build it first)" >&2
  exit 1
}
topstats=$(find_exe topstats)
rglist=$(find_exe rglist)

work=$(mktemp -d /tmp/rgbench.XXXXXX)
trap 'rm -rf "$work"' EXIT
cd "$work"
mkdir stats list

echo "Making $records-record user files in $work ..."
python3 "$here/rgtools/samples/make_users.py" --size 1567 --count "$records" --out stats/USERS.DAT
python3 "$here/rgtools/samples/make_users.py" --size 512 --count "$records" --out list/USERS.DAT
printf 'stats\r\nbull\r\n1\r\n0.5\r\n2.5\r\n' > stats.cfg
cp "$here/rgtools/samples/listhead.ans" head.ans
cp "$here/rgtools/samples/listmid.ans" mid.ans
cp "$here/rgtools/samples/listfoot.ans" foot.ans

# Seconds of the fastest of $tries runs of the command.
best_time() {
  local best=""
  for _ in $(seq "$tries"); do
    local t0 t1 t
    t0=$(date +%s.%N)
    "$@" </dev/null >/dev/null 2>&1 || { echo "failed: $*" >&2; exit 1; }
    t1=$(date +%s.%N)
    t=$(awk -v a="$t0" -v b="$t1" 'BEGIN { print b - a }')
    if [ -z "$best" ] || awk -v t="$t" -v b="$best" 'BEGIN { exit !(t < b) }'; then best=$t; fi
  done
  printf '%.3f' "$best"
}

# Peak resident set size of one run, in kilobytes.
peak_rss() {
  if [ -x /usr/bin/time ]; then
    /usr/bin/time -v "$@" </dev/null 2>&1 >/dev/null | awk -F: '/Maximum resident set size/ {gsub(/ /, "", $2); print $2}'
  else
    python3 - "$@" <<'PY'
import resource, subprocess, sys
subprocess.run(sys.argv[1:], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
print(resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)
PY
  fi
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

# Warm the cache.
for f in stats/USERS.DAT list/USERS.DAT; do cat "$f" >/dev/null; cat "$f" >/dev/null; done

echo
echo "== topstats: $(stat -c %s stats/USERS.DAT) bytes, $records records of 1567 bytes"
t_top=$(best_time "$topstats" stats.cfg)
t_cat=$(best_time cat stats/USERS.DAT)
echo "topstats stats.cfg         ${t_top} s"
echo "cat USERS.DAT >/dev/null   ${t_cat} s"
echo "ratio topstats / cat       $(ratio "$t_top" "$t_cat")   (goal <= 1.5)"
head -c $((1567 * records / 10)) stats/USERS.DAT > small.dat
mkdir small && mv small.dat small/USERS.DAT
printf 'small\r\nbull\r\n1\r\n0.5\r\n2.5\r\n' > small.cfg
echo "peak RSS, $records records   $(peak_rss "$topstats" stats.cfg) kB"
echo "peak RSS, $((records / 10)) records    $(peak_rss "$topstats" small.cfg) kB"

echo
echo "== rglist: $(stat -c %s list/USERS.DAT) bytes, $records records of 512 bytes"
t_list=$(best_time "$rglist" list users.lst head.ans mid.ans foot.ans)
out_size=$(stat -c %s users.lst)
t_read=$(best_time cat list/USERS.DAT)
t_copy=$(best_time sh -c 'cat users.lst > copy.lst')
t_both=$(awk -v a="$t_read" -v b="$t_copy" 'BEGIN { print a + b }')
echo "rglist (output $out_size bytes)   ${t_list} s"
echo "cat USERS.DAT >/dev/null   ${t_read} s"
echo "cat output > copy          ${t_copy} s"
echo "ratio rglist / both cats   $(ratio "$t_list" "$t_both")   (goal <= 2)"
head -c $((512 * records / 10)) list/USERS.DAT > small/USERS.DAT
echo "peak RSS, $records records   $(peak_rss "$rglist" list users.lst head.ans mid.ans foot.ans) kB"
echo "peak RSS, $((records / 10)) records    $(peak_rss "$rglist" small users2.lst head.ans mid.ans foot.ans) kB"
