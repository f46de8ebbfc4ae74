#!/bin/sh
# How long a send job takes when the signs misbehave: the clock job to two emulated signs
# (LD010-0001, HD310-0001) with each fault of the simulator in turn. Every fault must end the
# job within 30 s of wall time: the retries and waits of a failing sign are bounded. Prints the
# wall time and the job's exit status per fault; exits 1 when a job took longer than the bound.
#
#   bench/send_faults_bench.sh [BUILD_DIR]
set -eu
BUILD=${1:-build}
CLI="$BUILD/src/cli/halvane-cli"
SIM="$BUILD/src/sim/halvane-sign-sim"
BOUND_S=30
WORK=$(mktemp -d)
SIM_PID=""
cleanup() { [ -n "$SIM_PID" ] && kill "$SIM_PID" 2>/dev/null; rm -rf "$WORK"; }
trap cleanup EXIT INT TERM

over=0
for fault in silent drop-ack=1 wrong-ack=2 flood noise=3 hangup-after=1 bad-crc; do
    rm -rf "$WORK/home" "$WORK/sign"
    for sign in LD010-0001 HD310-0001; do
        "$CLI" --home "$WORK/home" profiles add "$sign" >/dev/null
    done
    "$SIM" --link "$WORK/sign" --sign LD010-0001 --sign HD310-0001 --instant \
        --fault "$fault" >/dev/null &
    SIM_PID=$!
    while [ ! -e "$WORK/sign" ]; do sleep 0.05; done
    start=$(date +%s.%N)
    status=0
    "$CLI" --home "$WORK/home" --port "$WORK/sign" send --kind clock \
        --sign LD010-0001 --sign HD310-0001 >/dev/null 2>&1 </dev/null || status=$?
    end=$(date +%s.%N)
    kill "$SIM_PID" 2>/dev/null || true
    wait "$SIM_PID" 2>/dev/null || true
    SIM_PID=""
    verdict=$(awk -v s="$start" -v e="$end" -v b="$BOUND_S" \
        'BEGIN { t = e - s; printf "%.2f s", t; if (t >= b) printf " (over the %d s bound)", b }')
    case "$verdict" in *over*) over=1 ;; esac
    echo "$fault: $verdict, exit status $status"
done
exit "$over"
