#!/bin/sh
# Time from a stop request to the end of a running send: 50 full sends of a small normal
# program to an emulated sign in realtime mode, each interrupted with SIGINT (what Ctrl+C sends,
# and what halvane-cli turns into the link worker's stop request) at a random moment of the
# job. Prints the median and the maximum of the time from the signal to the process's exit
# (the job ends, closes the port and completes its history entry before that), in ms, and
# checks every run ended with status 130 and a "stopped" history entry. Goal: <= 100 ms.
#
#   bench/stop_bench.sh [BUILD_DIR] [RUNS]
set -eu
BUILD=${1:-build}
RUNS=${2:-50}
CLI="$BUILD/src/cli/halvane-cli"
SIM="$BUILD/src/sim/halvane-sign-sim"
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT INT TERM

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

python3 - "$CLI" "$SIM" "$WORK" "$RUNS" <<'PY'
import os, random, signal, statistics, subprocess, sys, time
cli, sim, work, runs = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
home = os.path.join(work, "home")
random.seed(15)
latencies = []
for run in range(runs):
    link = os.path.join(work, "sign%d" % run)
    simp = subprocess.Popen([sim, "--link", link, "--sign", "LD010-0001", "--lenient",
                             "--latency", "20"], stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
    while not os.path.exists(link):
        time.sleep(0.02)
    # A full send of this program takes about 8 s on the line: stop anywhere in it after its
    # history entry was written (the first tenth of a second).
    moment = random.uniform(0.3, 7.8)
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
    if code != 130:
        sys.exit("run %d: exit status %d, not 130" % (run, code))
    listing = subprocess.run([cli, "--home", home, "history", "list"], capture_output=True,
                             text=True).stdout.splitlines()
    newest = listing[0].split("\t") if listing else []
    if not newest or newest[-1] != "stopped":
        sys.exit("run %d: the newest history entry is %r, not stopped" % (run, newest))
    latencies.append((ended - asked) * 1000)
print("stops=%d median_ms=%.1f max_ms=%.1f" % (len(latencies), statistics.median(latencies),
                                                max(latencies)))
PY
