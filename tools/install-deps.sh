#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need; does nothing when
# they are already there.
set -euo pipefail
packages=(build-essential cmake ninja-build pkg-config clang
  libgtest-dev libgmock-dev libbenchmark-dev librapidcheck-dev
  libpng-dev zlib1g-dev libfreetype-dev fonts-dejavu-core librsvg2-bin
  libyaml-cpp-dev nlohmann-json3-dev imagemagick
  g++-arm-linux-gnueabihf qemu-user
  libpng-dev:armhf zlib1g-dev:armhf libfreetype-dev:armhf)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -eq 0 ] || sudo=sudo
dpkg --print-foreign-architectures | grep -qx armhf || $sudo dpkg --add-architecture armhf
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
