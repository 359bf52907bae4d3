#!/usr/bin/env bash
# Builds the cluster and runs it on the simulated board.
#
# Without arguments it plays the default scenario (design/scenarios/tour.txt)
# on the virtual clock and writes a screenshot of every step and a contact
# sheet to out/screens/. With arguments it passes them to hmi_cluster (see
# hmi_cluster --help); it runs in the build folder, where the design's images
# are, so file arguments are made absolute first.
set -euo pipefail
cd "$(dirname "$0")"
root=$(pwd)
./tools/install-deps.sh
cmake -S . -B build/normal -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/normal -j "$(nproc)" --target hmi_cluster hmi_design_images
if [ $# -eq 0 ]; then
  set -- --virtual --scenario design/scenarios/tour.txt --out out/screens
fi
args=()
while [ $# -gt 0 ]; do
  case "$1" in
    --scenario|--out)
      if [ $# -lt 2 ]; then args+=("$1"); shift; continue; fi
      args+=("$1" "$(realpath -m "$2")")
      shift 2
      ;;
    *)
      args+=("$1")
      shift
      ;;
  esac
done
cd build/normal
exec board/run/hmi_cluster "${args[@]}"
