#!/usr/bin/env bash
# Installs the Debian packages that the build and the tests need, if missing.
#   install-deps.sh             the programs, the tests and the benchmarks (make test)
#   install-deps.sh --programs  only what builds and runs the programs (make run, make install)
#   install-deps.sh NAME...     those packages (tools/fuzz.sh asks for clang 16)
set -euo pipefail
# The programs: the compiler and build tools, the content builders (python3),
# the libraries (Boost for Beast, the web host's HTTP and WebSocket; libsixel
# for the terminal's pixel path), lrzsz, whose sz the door sends files with,
# and scdoc, which makes the manual pages.
programs=(cmake g++ make pkg-config python3 libsdl2-dev libadplug-dev zlib1g-dev libtelnet-dev
          libsixel-dev libboost-dev lrzsz scdoc)
# The tests and benchmarks: GoogleTest, the terminals they play (tmux, pyte),
# the tools they compare with (adplay, ImageMagick's identify), the format check,
# seabios, whose VGA BIOS the font tables were taken from, man, which reads
# the installed manual pages, sox, which tools/tune_figures.sh measures the
# tunes with, and the browser the web host is read in (Chromium; not the luit
# package, which breaks the x11-utils that Chromium needs).
tests=(libgtest-dev libgmock-dev tmux python3-pyte adplay imagemagick clang-format seabios man-db
       sox chromium)
if [ $# -eq 0 ]; then
  pkgs=("${programs[@]}" "${tests[@]}")
elif [ "$1" = "--programs" ]; then
  pkgs=("${programs[@]}")
else
  pkgs=("$@")
fi
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
