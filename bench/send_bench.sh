#!/bin/sh
# End-to-end timing of a full send: a 44-row normal program (15 animations, 23 text rows of 3 to
# 8 screens, 3 five-by-seven rows, date, time, temperature) to one emulated sign in realtime
# mode. Prints the wall time, the lower bound the line and the sign allow (wire time of every
# byte at 9600 baud 8N1, every pause the sign requires, the simulator's latency per answer),
# their ratio, and the sending process's CPU time as a share of the wall time.
#
#   bench/send_bench.sh [BUILD_DIR]
set -eu
BUILD=${1:-build}
CLI="$BUILD/src/cli/halvane-cli"
SIM="$BUILD/src/sim/halvane-sign-sim"
WORK=$(mktemp -d)
SIM_PID=""
cleanup() { [ -n "$SIM_PID" ] && kill "$SIM_PID" 2>/dev/null; [ -n "${KEEP_LOG:-}" ] && cp "$WORK/log.txt" "$KEEP_LOG"; rm -rf "$WORK"; }
trap cleanup EXIT INT TERM
KEEP_LOG=${KEEP_LOG:-}

python3 - "$WORK/program.json" <<'PY'
import json, sys
words = ["Pharmacie", "de", "garde", "ouverte", "jour", "et", "nuit", "conseils", "sante"]
rows = []
for i in range(15):
    rows.append({"kind": "animation", "number": [1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15][i]})
for i in range(23):
    n = 2 + i % 6  # grows the text from about 3 to 8 screens
    rows.append({"kind": "text", "text": " ".join(words[: n + 2]), "size": 12})
for lines in (["OUVERT", "7J SUR 7"], ["GARDE"], ["BONJOUR"]):
    rows.append({"kind": "five_by_seven", "lines": lines})
rows += [{"kind": "date"}, {"kind": "time"}, {"kind": "temperature"}]
json.dump({"rows": rows}, open(sys.argv[1], "w"))
PY

"$CLI" --home "$WORK/home" compose "$WORK/program.json" --program normal --out "$WORK/p.db" >/dev/null
"$CLI" --home "$WORK/home" profiles add LD010-0001 >/dev/null
"$SIM" --link "$WORK/sign" --sign LD010-0001 --latency 20 --log "$WORK/log.txt" >/dev/null &
SIM_PID=$!
while [ ! -e "$WORK/sign" ]; do sleep 0.05; done

/usr/bin/time -f "%e %U %S" -o "$WORK/time.txt" \
    "$CLI" --home "$WORK/home" --port "$WORK/sign" send "$WORK/p.db" --sign LD010-0001 \
    --random no >"$WORK/result.txt"

python3 - "$WORK/log.txt" "$WORK/time.txt" "$WORK/result.txt" <<'PY'
import re, sys
BYTE_S = 10 / 9600            # 8N1: ten bits per byte
LATENCY_S = 0.020
slow = {0xA0, 0xDC, 0xDE, 0xE0, 0xE1}  # acknowledged setting commands: 2000 ms before opening
wire = pauses = 0.0
answers = 0
pending_open = False
for line in open(sys.argv[1]):
    m = re.match(r"\S+\s+\S+\s+(rx|tx)\s+(\S+)(?:\s+\[[^\]]*\])?\s+(.*)", line)
    if not m:
        continue
    direction, what, rest = m.groups()
    data = [int(x, 16) for x in re.findall(r"\b[0-9A-F]{2}\b", rest)]
    if direction == "rx" and what in ("raw", "other", "text") and not data:
        data = list(rest.encode())
    wire += len(data) * BYTE_S
    if direction == "tx":
        answers += 1
        pauses += LATENCY_S
        continue
    pauses += 0.005 * data.count(0xF0)
    if what == "preamble":
        pending_open = True
    elif pending_open and len(data) > 12:
        pauses += 2.0 if data[12] in slow else 0.2
        pending_open = False
    elif what == "startdisplay":
        pauses += 0.2
wall, user, system = map(float, open(sys.argv[2]).read().split()[-3:])
bound = wire + pauses
ok = open(sys.argv[3]).read().count("SendingOk")
print(f"steps ok: {ok}")
print(f"wall time: {wall:.2f} s")
print(f"lower bound: {bound:.2f} s (wire {wire:.2f} s, pauses and latency {pauses:.2f} s, {answers} answers)")
print(f"ratio: {wall / bound:.3f}")
print(f"cpu share: {100 * (user + system) / wall:.1f} %")
PY
