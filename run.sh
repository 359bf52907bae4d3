#!/usr/bin/env bash
# Builds the cluster and runs it on the simulated board, playing the default
# scenario (design/scenarios/tour.txt) on the simulated vehicle controller in
# virtual time; a screenshot of every step and their contact sheets go to
# out/run/. Options go to the board's executable hmi_cluster; those that only
# choose the clock, the trace or the length keep the tour and its pictures.
# Paths in them are taken from the folder run.sh is called from.
set -euo pipefail
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
tour="$repo/design/scenarios/tour.txt"

# "<steps> <seconds>" of a scenario: its steps (lines at one time) and how long
# hmi_cluster runs it (its last step and 0.5 s for the last picture).
scenario_length() {
  awk '
    function ns(t,   n, unit) {
      n = t; unit = t
      sub(/[a-z]+$/, "", n); sub(/^[0-9.]+/, "", unit)
      if (unit == "s") return n * 1e9
      if (unit == "us") return n * 1e3
      if (unit == "ns") return n
      return n * 1e6
    }
    $1 !~ /^#/ && NF >= 2 {
      t = $1
      at = (t ~ /^\+/) ? last + ns(substr(t, 2)) : ns(t)
      if (steps == 0 || at != last) steps++
      last = at
    }
    END { printf "%d %.1f\n", steps, last / 1e9 + 0.5 }' "$1"
}

usage() {
  local steps="?" seconds="?"
  if [ -r "$tour" ]; then read -r steps seconds < <(scenario_length "$tour"); fi
  cat <<USAGE
usage: run.sh [hmi_cluster options]
Installs what the host build and run need (Debian packages through apt-get:
this is the step that changes the system, and only when something is missing),
builds the board's executable (showing the build's progress) and runs it.
Without options, or with only --real-time, --virtual, --trace and --seconds:
the tour design/scenarios/tour.txt, $steps steps and $seconds s of board time,
in virtual time (as fast as the host runs it; the pictures are those of a
real-time run), a screenshot of every step and their contact sheets
(contact_sheet.png, contact_sheet_2.png, ...) in $repo/out/run/.
Options (passed to hmi_cluster; paths are taken from the current folder):
  --real-time      the host's clock: the tour then takes its $seconds s
  --virtual        the board's virtual clock (the default)
  --scenario FILE  a script for the simulated vehicle controller; the format is
                   described in board/devices/vehicle_controller/SCENARIO.md
  --seconds S      board time to run (default: the scenario's last step and
                   0.5 s for its picture; 10 s without a scenario)
  --out DIR        one screenshot a step, 400 ms after it, named by step number
                   and script line, and their contact sheets in DIR; earlier
                   pictures in DIR are removed
  --trace          the board's trace on standard error: the link's events as
                   they happen, with board time
  --fields         list the fields a scenario can set
Ctrl-C stops a run where it is; the pictures so far and their contact sheet stay.
Example: run.sh --real-time --scenario my.txt --out shots
USAGE
}
for a in "$@"; do
  case "$a" in
    --help|-h) usage; exit 0 ;;
  esac
done

# The build tool's progress on one line of a terminal, else a line every
# tenth of the way; its whole output goes to the log.
show_progress() {
  local log=$1 line done total tenth last=-1 cols=80
  [ -t 1 ] && cols=$(tput cols 2>/dev/null || echo 80)
  : >"$log"
  while IFS= read -r line; do
    printf '%s\n' "$line" >>"$log"
    [[ $line =~ ^\[([0-9]+)/([0-9]+)\] ]] || continue
    done=${BASH_REMATCH[1]} total=${BASH_REMATCH[2]}
    [ "$done" -gt 0 ] || continue
    if [ -t 1 ]; then
      line="run.sh: building $line"
      printf '\r\033[K%s' "${line:0:$((cols - 1))}"
    else
      tenth=$((done * 10 / total))
      if [ "$tenth" -ne "$last" ]; then
        echo "run.sh: building: $done of $total steps"
        last=$tenth
      fi
    fi
  done
  if [ -t 1 ]; then printf '\r\033[K'; fi
}

echo "run.sh: checking the packages the build needs"
"$repo/tools/install-deps.sh" run
build="$repo/build/normal"
echo "run.sh: configuring the build in $build"
mkdir -p "$build"
if ! cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >"$build/run_configure.log" 2>&1; then
  tail -n 40 "$build/run_configure.log" >&2
  echo "run.sh: configuring failed; its whole output is in $build/run_configure.log" >&2
  exit 1
fi
echo "run.sh: building hmi_cluster and the design's images"
log="$build/run_build.log"
start=$SECONDS
if ! cmake --build "$build" -j "$(nproc)" --target hmi_cluster hmi_design_images 2>&1 | show_progress "$log"; then
  tail -n 40 "$log" >&2
  echo "run.sh: the build failed; its whole output is in $log" >&2
  exit 1
fi
echo "run.sh: built in $((SECONDS - start)) s"
# Options that only choose the clock, the trace or the length still play the
# tour with its pictures; any other goes to hmi_cluster as it is.
tour_run=1 value=0
for a in "$@"; do
  if [ "$value" -eq 1 ]; then value=0; continue; fi
  case "$a" in
    --real-time|--virtual|--trace) ;;
    --seconds) value=1 ;;
    *) tour_run=0 ;;
  esac
done
if [ "$tour_run" -eq 1 ]; then
  set -- --scenario "$tour" --out "$repo/out/run" "$@"
fi
echo "run.sh: running hmi_cluster $*"
exec "$build/board/run/hmi_cluster" "$@"
