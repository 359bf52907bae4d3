#!/usr/bin/env bash
# Installs the Debian packages the build needs; does nothing when they are
# already there. "install-deps.sh run": only what the host build and a run of
# the board need (run.sh); without an argument also what the tests and the
# 32-bit ARM build need (test.sh), which adds the armhf architecture.
set -euo pipefail
host=(build-essential cmake ninja-build pkg-config libgtest-dev libgmock-dev
  libpng-dev zlib1g-dev libfreetype-dev fonts-dejavu-core librsvg2-bin
  libyaml-cpp-dev nlohmann-json3-dev)
tests=(clang libbenchmark-dev librapidcheck-dev
  g++-arm-linux-gnueabihf qemu-user
  libpng-dev:armhf zlib1g-dev:armhf libfreetype-dev:armhf)
case "${1:-all}" in
  run) packages=("${host[@]}") ;;
  all) packages=("${host[@]}" "${tests[@]}") ;;
  *) echo "usage: install-deps.sh [run]" >&2; exit 2 ;;
esac
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "install-deps.sh: installing ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo=sudo
armhf=0
for p in "${missing[@]}"; do [[ "$p" == *:armhf ]] && armhf=1; done
if [ $armhf -eq 1 ] && ! dpkg --print-foreign-architectures | grep -qx armhf; then
  echo "install-deps.sh: adding the armhf architecture to dpkg"
  $sudo dpkg --add-architecture armhf
fi
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
