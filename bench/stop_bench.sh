#!/bin/sh
# Time from a stop request to the end of a running send, against an emulated sign in realtime
# mode, for a small normal program (about 8 s on the line), RUNS stops at random moments:
#   1. on the link worker (build/bench/bench_stop_latency): from requestStop() to the job's
#      last event (port closed, history entry completed); goal <= 100 ms;
#   2. from the command line: SIGINT (what Ctrl+C sends) to the exit of halvane-cli, which
#      adds the process's start-up of the stop and its exit; every run must end with status
#      130 and, once its history entry was written, a "stopped" entry.
# Prints the median and the maximum of each, in ms.
#
#   bench/stop_bench.sh [BUILD_DIR] [RUNS]
set -eu
BUILD=${1:-build}
RUNS=${2:-50}
CLI="$BUILD/src/cli/halvane-cli"
SIM="$BUILD/src/sim/halvane-sign-sim"
WORK=$(mktemp -d)
SIM_PID=""
trap '[ -n "$SIM_PID" ] && kill "$SIM_PID" 2>/dev/null; rm -rf "$WORK"' EXIT INT TERM

cat >"$WORK/program.json" <<'JSON'
{"rows": [
  {"kind": "animation", "number": 3},
  {"kind": "text", "text": "Pharmacie de garde 24h/24", "size": 12},
  {"kind": "text", "text": "Ouvert du lundi au samedi", "size": 12},
  {"kind": "date"}, {"kind": "time"}, {"kind": "temperature"}
]}
JSON
"$CLI" --home "$WORK/home" compose "$WORK/program.json" --program normal --out "$WORK/p.db" >/dev/null
"$CLI" --home "$WORK/home" profiles add LD010-0001 >/dev/null

"$SIM" --link "$WORK/worker-sign" --sign LD010-0001 --lenient --latency 20 >/dev/null 2>&1 &
SIM_PID=$!
while [ ! -e "$WORK/worker-sign" ]; do sleep 0.05; done
"$BUILD/bench/bench_stop_latency" "$WORK/home" "$WORK/worker-sign" "$WORK/p.db" LD010-0001 \
    "$RUNS" 8000 | tail -1 || true
kill "$SIM_PID" 2>/dev/null || true
SIM_PID=""

python3 - "$CLI" "$SIM" "$WORK" "$RUNS" <<'PY'
import os, random, signal, statistics, subprocess, sys, time
cli, sim, work, runs = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
home = os.path.join(work, "home")
random.seed(15)
latencies = []
entries = len(subprocess.run([cli, "--home", home, "history", "list"], capture_output=True,
                             text=True).stdout.splitlines())
for run in range(runs):
    link = os.path.join(work, "sign%d" % run)
    simp = subprocess.Popen([sim, "--link", link, "--sign", "LD010-0001", "--lenient",
                             "--latency", "20"], stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
    while not os.path.exists(link):
        time.sleep(0.02)
    # A full send of this program takes about 8 s on the line: stop anywhere in it, the
    # program's start and the send's preparation included.
    moment = random.uniform(0.05, 7.8) if run % 2 else random.uniform(0.05, 1.0)
    send = subprocess.Popen([cli, "--home", home, "--port", link, "send",
                             os.path.join(work, "p.db"), "--sign", "LD010-0001", "--random", "no"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                            stdin=subprocess.DEVNULL)
    time.sleep(moment)
    asked = time.monotonic()
    send.send_signal(signal.SIGINT)
    code = send.wait()
    ended = time.monotonic()
    simp.terminate()
    simp.wait()
    if code == 0:
        print("run %d: the send had already ended at %.2f s; not counted" % (run, moment))
        continue
    if code == -signal.SIGINT:
        # Ctrl+C before the program had set up its handler: it ended at once, as it should.
        latencies.append((ended - asked) * 1000)
        continue
    if code != 130:
        sys.exit("run %d: exit status %d, not 130" % (run, code))
    listing = subprocess.run([cli, "--home", home, "history", "list"], capture_output=True,
                             text=True).stdout.splitlines()
    # A stop while the send was still being prepared records nothing; otherwise the entry
    # must say "stopped".
    if len(listing) > entries:
        newest = listing[0].split("\t")
        if newest[-1] != "stopped":
            sys.exit("run %d: the newest history entry is %r, not stopped" % (run, newest))
    entries = len(listing)
    latencies.append((ended - asked) * 1000)
print("cli stops=%d median_ms=%.1f max_ms=%.1f" % (len(latencies), statistics.median(latencies),
                                                max(latencies)))
PY
