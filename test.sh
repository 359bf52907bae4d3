#!/usr/bin/env bash
# Installs what the build needs, builds the four configurations and runs every
# test: normal, AddressSanitizer + UndefinedBehaviorSanitizer, ThreadSanitizer,
# and 32-bit ARM under qemu-user. Installs the Debian packages that are
# missing (and adds the armhf architecture), as root or through sudo.
set -euo pipefail
cd "$(dirname "$0")"
echo "test.sh: checking the packages the builds and tests need"
./tools/install-deps.sh
jobs=$(nproc)
build() {  # name, cmake options...
  local name=$1; shift
  echo "== build: $name"
  cmake -S . -B "build/$name" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHMI_WERROR=ON "$@" >/dev/null
  cmake --build "build/$name" -j "$jobs"
}
run() {  # name, ctest options...
  local name=$1; shift
  echo "== tests: $name"
  ctest --test-dir "build/$name" -j "$jobs" --output-on-failure --no-tests=error "$@"
}
build normal
build asan -DHMI_SANITIZE=address
build tsan -DHMI_SANITIZE=thread
build arm -DCMAKE_TOOLCHAIN_FILE=cmake/arm-linux-gnueabihf.cmake -DHMI_HOST_TOOLS_DIR="$PWD/build/normal/tools"
run normal
run asan
run tsan
run arm
