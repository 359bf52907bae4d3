#!/usr/bin/env bash
# Builds the cluster and runs it on the simulated board in real time, playing
# the default scenario (design/scenarios/tour.txt) on the simulated vehicle
# controller; screenshots of every step and a contact sheet go to out/run/.
# Any options are passed to the board instead (see
# build/normal/board/run/hmi_cluster --help). The program reads its images
# from ./images/, so it runs in the build folder; file arguments are made
# absolute first.
set -euo pipefail
cd "$(dirname "$0")"
./tools/install-deps.sh
cmake -S . -B build/normal -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/normal -j "$(nproc)" --target hmi_cluster hmi_design_images
if [ $# -eq 0 ]; then
  set -- --scenario design/scenarios/tour.txt --out out/run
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
