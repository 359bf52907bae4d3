#!/usr/bin/env bash
# Builds the cluster and runs it on the simulated board in real time, playing
# the default scenario on the simulated vehicle controller; screenshots of every
# step and a contact sheet go to out/run/. Any options are passed to the board
# (see build/normal/board/run/hmi_cluster --help).
set -euo pipefail
cd "$(dirname "$0")"
./tools/install-deps.sh
cmake -S . -B build/normal -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/normal -j "$(nproc)" --target hmi_cluster
if [ $# -eq 0 ]; then
  set -- --scenario board/devices/vehicle_controller/scenarios/drive.txt --out out/run
fi
exec build/normal/board/run/hmi_cluster "$@"
