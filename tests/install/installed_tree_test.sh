#!/usr/bin/env bash
# The pack as `make install` leaves it: installed into a DESTDIR, the tree moved
# elsewhere, and glixmag started from an empty folder finds its data files in
# the share folder beside its bin folder, nodequest its texts. The current
# folder's files come first, the missing-file notice stays for when neither
# has them, and only glixmag links the window's and the sound's libraries.
# The manual pages show with man -l, and the READMEs are in the doc folder
# with their pictures.
#   installed_tree_test.sh BUILD_DIR SHARE_NAME
set -euo pipefail
build=$(cd "$1" && pwd)
share_name=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

DESTDIR="$work/dest" cmake --install "$build" --prefix /opt/glix >/dev/null
mv "$work/dest/opt/glix" "$work/moved"
bin=$work/moved/bin
share=$work/moved/share/$share_name
for p in glixmag nodequest topstats rglist; do
  [ -x "$bin/$p" ] || fail "no $p in bin"
done
for f in gmag06-1.dat gmag06-2.dat Intro.txt Info.txt stats.cfg listhead.ans listmid.ans \
         listfoot.ans widehead.ans widemid.ans widefoot.ans \
         statsdemo/USERS.DAT listdemo/USERS.DAT; do
  [ -f "$share/$f" ] || fail "no $f in share/$share_name"
done

# The manual pages, as man shows them, and the READMEs with their pictures.
for p in glixmag nodequest topstats rglist; do
  page=$work/moved/share/man/man1/$p.1
  [ -f "$page" ] || fail "no manual page for $p"
  shown=$(MANWIDTH=80 man -l "$page" 2>&1) || fail "man -l $p.1: $shown"
  grep -q "^NAME" <<<"$shown" || fail "$p.1 shows no NAME section: $shown"
  grep -q "^ *$p - " <<<"$shown" || fail "$p.1 does not name $p"
  grep -q "^SYNOPSIS" <<<"$shown" || fail "$p.1 shows no SYNOPSIS"
done
doc=$work/moved/share/doc/$share_name
for f in README.md rgtools/README.md docs/pictures/credits.png nodequest/docs/form.png; do
  [ -f "$doc/$f" ] || fail "no $f in share/doc/$share_name"
done
cmp -s "$doc/README.md" "$(dirname "$0")/../../README.md" || fail "the installed README differs"

# The splash picture of a run (seed 1 shows gmag06-1.dat) and its exit code.
splash() {  # program, folder, dump prefix
  (cd "$2" && DOSHOST=headless DOSHOST_SEED=1 DOSHOST_DUMP="$3" \
     DOSHOST_SCRIPT='@2500 snap:splash @7500 snap:menu Esc' "$1" >/dev/null)
}
splash "$build/release/glixmag" "$build/release" "$work/ref"
mkdir "$work/empty"
splash "$bin/glixmag" "$work/empty" "$work/inst" || fail "installed glixmag exit code $?"
cmp -s "$work/ref-splash.png" "$work/inst-splash.png" || fail "the installed splash differs"
grep -q "News from the prez" "$work/inst-menu.txt" || fail "no main menu"
[ -z "$(ls -A "$work/empty")" ] || fail "the run left files: $(ls -A "$work/empty")"

# A file in the current folder wins over the installed one: picture 2 under
# the first name shows picture 2 where seed 1 asks for the first.
(cd "$build/release" && DOSHOST=headless DOSHOST_SEED=0 DOSHOST_DUMP="$work/ref2" \
   DOSHOST_SCRIPT='@2500 snap:splash @7000 Esc' ./glixmag >/dev/null)
mkdir "$work/own" && cp "$share/gmag06-2.dat" "$work/own/gmag06-1.dat"
splash "$bin/glixmag" "$work/own" "$work/own" || fail "exit code $? with a file of its own"
cmp -s "$work/ref2-splash.png" "$work/own-splash.png" || fail "the current folder's file was not used"

# Neither folder: the notice, exit code 0.
mv "$share" "$share.away"
splash "$bin/glixmag" "$work/empty" "$work/none" || fail "exit code $? without data files"
grep -q "GLiXmag was unable to find one if its data files." "$work/none.txt" ||
  fail "no notice without data files"
mv "$share.away" "$share"

# nodequest from an empty folder pages through both texts of the share folder
# and writes only its letter, where it was started; an Intro.txt of the
# current folder comes first.
nodequest() {  # folder, dump prefix
  (cd "$1" && DOSHOST=headless DOSHOST_DUMP="$2" DOSHOST_SCRIPT='@5000 snap:intro Enter +100
     "The Hub" Enter "Jane Doe" Enter "1970" Enter "555-555-0100" F10
     Enter Enter Enter Enter Enter +300 snap:info Enter' "$bin/nodequest" >/dev/null)
}
mkdir "$work/nq"
nodequest "$work/nq" "$work/nq" || fail "installed nodequest exit code $?"
grep -q "Welcome to NodeQuest" "$work/nq-intro.txt" || fail "no Intro.txt from the share folder"
grep -q "What to do with your letter" "$work/nq-info.txt" || fail "no Info.txt from the share folder"
grep -q "NodeQuest wrote your letter to the network coordinator: Doe.App" "$work/nq.txt" ||
  fail "nodequest does not name its letter"
[ "$(ls -A "$work/nq")" = "Doe.App" ] || fail "nodequest left: $(ls -A "$work/nq")"
mkdir "$work/nq-own" && printf 'Our own board'"'"'s words\r\n' >"$work/nq-own/INTRO.TXT"
nodequest "$work/nq-own" "$work/nq-own" || fail "nodequest exit code $? with a text of its own"
grep -q "Our own board's words" "$work/nq-own-intro.txt" || fail "the current folder's Intro.txt was not used"
grep -q "What to do with your letter" "$work/nq-own-info.txt" || fail "no Info.txt beside an own Intro.txt"

# The libraries: the window and sound ones for glixmag alone.
window_libs='libSDL2|libX11|libxcb|libwayland|libpulse|libasound|libsndfile'
# (ldd's output is taken whole first: with pipefail, grep -q leaving early
# would fail the pipe.)
libs=$(ldd "$bin/glixmag")
grep -Eq "$window_libs" <<<"$libs" || fail "glixmag links no SDL (the check is blind)"
for p in topstats rglist nodequest; do
  # (the Renegade tools are static programs, which ldd refuses)
  libs=$(ldd "$bin/$p" 2>&1) || grep -q "not a dynamic executable" <<<"$libs" || fail "ldd $p: $libs"
  if grep -E "$window_libs" <<<"$libs"; then fail "$p links the libraries above"; fi
done
echo "installed tree OK"
