#!/usr/bin/env bash
# Builds the cluster and runs it on the simulated board in real time.
set -euo pipefail
cd "$(dirname "$0")"
./tools/install-deps.sh
cmake -S . -B build/normal -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/normal -j "$(nproc)" --target hmi_cluster
exec build/normal/board/run/hmi_cluster "$@"
