#!/usr/bin/env bash
# Builds the cluster and runs it on the simulated board in real time, playing
# the default scenario (design/scenarios/tour.txt) on the simulated vehicle
# controller; a screenshot of every step and a contact sheet go to out/run/.
# Any options go to the board's executable hmi_cluster instead; paths in them
# are taken from the folder run.sh is called from.
set -euo pipefail
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

usage() {
  cat <<USAGE
usage: run.sh [hmi_cluster options]
Installs what the host build and run need (Debian packages through apt-get:
this is the step that changes the system, and only when something is missing),
builds the board's executable and runs it.
Without options: the tour design/scenarios/tour.txt in real time (about 31 s),
a screenshot of every step and contact_sheet.png in $repo/out/run/.
Options (passed to hmi_cluster; paths are taken from the current folder):
  --virtual        the board's virtual clock (as fast as it goes)
  --scenario FILE  a script for the simulated vehicle controller; the format is
                   described in board/devices/vehicle_controller/SCENARIO.md
  --seconds S      board time to run (default: the scenario's length)
  --out DIR        one screenshot a step, 400 ms after it, named by step number
                   and script line, and DIR/contact_sheet.png; earlier pictures
                   in DIR are removed
  --trace          the board's trace on standard error
  --fields         list the fields a scenario can set
Example: run.sh --virtual --scenario my.txt --out shots
USAGE
}
for a in "$@"; do
  case "$a" in
    --help|-h) usage; exit 0 ;;
  esac
done

echo "run.sh: checking the packages the build needs"
"$repo/tools/install-deps.sh" run
echo "run.sh: configuring and building hmi_cluster in $repo/build/normal"
cmake -S "$repo" -B "$repo/build/normal" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
log="$repo/build/normal/run_build.log"
if ! cmake --build "$repo/build/normal" -j "$(nproc)" --target hmi_cluster hmi_design_images >"$log" 2>&1; then
  tail -n 40 "$log" >&2
  echo "run.sh: the build failed; its whole output is in $log" >&2
  exit 1
fi
if [ $# -eq 0 ]; then
  set -- --scenario "$repo/design/scenarios/tour.txt" --out "$repo/out/run"
fi
echo "run.sh: running hmi_cluster $*"
exec "$repo/build/normal/board/run/hmi_cluster" "$@"
