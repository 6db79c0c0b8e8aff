#!/bin/bash
# Runs the tests again and again on two cores, as on the smallest machine CI may have, and
# prints one line a run and the pass count: a test that assumes a speed fails here first.
#
#   scripts/two-core-soak.sh full N [CORES]     N runs of `make test JOBS=2` in this checkout
#   scripts/two-core-soak.sh groups N [CORES]   N runs of the web and window groups, with the
#                                                DOSBox group running beside them all along
#
# CORES (default 0,1) is the taskset list the runs are held to. The build folder is the
# Makefile's BUILD (default build/); `groups` needs it built (make build). Exit status 1 when
# any run failed; the log of each failed run is kept in BUILD/soak-N.log.
set -u
mode=${1:-} runs=${2:-} cores=${3:-0,1}
build=${BUILD:-build}
[[ $mode =~ ^(full|groups)$ && $runs =~ ^[1-9][0-9]*$ ]] || {
  sed -n '5,7s/^# //p' "$0" >&2
  exit 2
}
cd "$(dirname "$0")/.."
mkdir -p "$build"

beside=
stop_beside() { [[ -n $beside ]] && kill -- -"$beside" 2>/dev/null; wait 2>/dev/null; }
trap stop_beside EXIT
if [[ $mode == groups ]]; then
  # The DOSBox group in a loop of its own, in its own process group so that it stops whole.
  setsid bash -c "cd '$build' && while :; do taskset -c $cores ctest -j 2 -L '^dos\$' \
    >/dev/null 2>&1; done" &
  beside=$!
fi

passed=0
for ((i = 1; i <= runs; i++)); do
  log=$build/soak-$i.log
  start=$SECONDS
  if [[ $mode == full ]]; then
    taskset -c "$cores" make test JOBS=2 >"$log" 2>&1
  else
    (cd "$build" && taskset -c "$cores" ctest -j 2 --output-on-failure \
      -L '^(web|window)$') >"$log" 2>&1
  fi
  status=$?
  if ((status == 0)); then
    passed=$((passed + 1))
    rm -f "$log"
    echo "run $i: passed in $((SECONDS - start)) s"
  else
    echo "run $i: FAILED in $((SECONDS - start)) s (log: $log)"
    grep -E '^(FAIL|.*\(Failed\)|.*\*\*\*)' "$log" | head -5 | sed 's/^/  /'
  fi
done
echo "$mode: $passed of $runs runs passed on cores $cores"
((passed == runs))
