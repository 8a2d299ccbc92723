#!/usr/bin/env bash
# Installs the Debian packages that the build and the tests need, if missing;
# given package names, those instead (tools/fuzz.sh asks for clang 16).
set -euo pipefail
pkgs=("$@")
[ $# -gt 0 ] || pkgs=(cmake g++ make pkg-config python3 libsdl2-dev libadplug-dev libgtest-dev libgmock-dev
      zlib1g-dev libssl-dev libtelnet-dev lrzsz tmux seabios adplay sox imagemagick clang-format
      python3-pyte libboost-dev chromium)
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
