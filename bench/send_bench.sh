#!/bin/sh
# End-to-end timing of a full send: a 44-row normal program (15 animations, 23 text rows of 3 to
# 8 screens, 3 five-by-seven rows, date, time, temperature) to one emulated sign in realtime
# mode. Prints the wall time; the lower bound the line and the sign allow, summed per answered
# frame (wire time of its bytes at 9600 baud 8N1, its 0xF0 pauses, the simulator's latency and
# the answer's wire time: the application lets its bytes leave the line before every pause, so
# none of these overlap) plus the pause before every opening and the bytes no answer follows;
# their ratio; and the sending process's CPU time as a share of the wall time. It also prints
# the frames that broke a rule of the line (the simulator's violations), the pauses the
# simulator read too late to judge, and the frames the application sent more than once: a
# resent frame is waste, not part of the bound, and the ratio is not reported (exit status 1)
# while any frame was refused or resent, since the run did not show the line at its best.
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
"$SIM" --link "$WORK/sign" --sign LD010-0001 --latency 20 --log "$WORK/log.txt" \
    --state "$WORK/state.json" >/dev/null &
SIM_PID=$!
while [ ! -e "$WORK/sign" ]; do sleep 0.05; done

/usr/bin/time -f "%e %U %S" -o "$WORK/time.txt" \
    "$CLI" --home "$WORK/home" --port "$WORK/sign" send "$WORK/p.db" --sign LD010-0001 \
    --random no >"$WORK/result.txt"
# The simulator writes its final state when it stops.
kill "$SIM_PID" 2>/dev/null || true
wait "$SIM_PID" 2>/dev/null || true
SIM_PID=""

python3 - "$WORK/log.txt" "$WORK/time.txt" "$WORK/result.txt" "$WORK/state.json" <<'PY'
import json, re, sys
BYTE_S = 10 / 9600            # 8N1: ten bits per byte
LATENCY_S = 0.020             # the simulator's --latency
F0_PAUSE_S = 0.005            # before every 0xF0 byte, once the bytes before it have left the line
slow = {0xA0, 0xDC, 0xDE, 0xE0, 0xE1}  # acknowledged setting commands: 2000 ms before opening

# The line as the application drives it: every pause starts once the bytes written before it
# have left the line, and the sign answers only after a frame's last byte, so nothing overlaps.
# An answered frame costs its bytes' wire time (with the preamble written just before it), its
# 0xF0 pauses, the sign's latency and the answer's wire time; every opening costs its pause.
events = []
first_ms = last_closed_ms = None  # the simulator's clock: first byte in, line last closed
for line in open(sys.argv[1]):
    fields = line.split()
    if len(fields) > 2 and fields[2] in ("rx", "tx", "--"):
        at = float(fields[1])
        first_ms = at if first_ms is None else first_ms
        if "closed" in line:
            last_closed_ms = at
    m = re.match(r"\S+\s+\S+\s+(rx|tx)\s+(\S+)(?:\s+\[[^\]]*\])?\s+(.*)", line)
    if not m:
        continue
    direction, what, rest = m.groups()
    data = [int(x, 16) for x in re.findall(r"\b[0-9A-F]{2}\b", rest)]
    if direction == "rx" and what in ("raw", "other", "text", "startdisplay") and not data:
        data = list(rest.encode())
    events.append((direction, what, data))

frames = []        # bound of each answered frame
seen = set()       # the bytes of every frame received, to find those sent again
resent = 0
resent_answer = False  # the answer to a resent frame is waste as well
openings = 0.0     # the pauses before the openings
unanswered = 0.0   # bytes no answer follows (upload trailers, "Startdisplay")
carried = 0.0      # a preamble's time, carried into the frame that follows it
pending_open = False
first_pause = None # the pause before the first opening, spent before the first byte
current = None     # the bound of the last frame received, until its answer shows
for direction, what, data in events:
    if direction == "tx":
        if resent_answer:
            resent_answer = False
            continue
        if current is not None:
            frames.append(current + LATENCY_S + len(data) * BYTE_S)
            current = None
        continue
    if current is not None:
        unanswered += current  # the previous frame got no answer
        current = None
    resent_answer = False
    if what in ("command", "item", "escaped", "bad-check"):
        if tuple(data) in seen:
            # Sent again: neither it nor its opening belongs to the bound.
            resent += 1
            resent_answer = True
            carried = 0.0
            pending_open = False
            continue
        seen.add(tuple(data))
    cost = len(data) * BYTE_S + F0_PAUSE_S * data.count(0xF0)
    if what == "preamble":
        pending_open = True
        carried += cost
        continue
    if pending_open and len(data) > 12:
        pause = 2.0 if data[12] in slow else 0.2
        first_pause = pause if first_pause is None else first_pause
        openings += pause
        pending_open = False
    elif what == "startdisplay":
        openings += 0.2
    if what in ("command", "item", "escaped"):
        current = carried + cost
    else:
        unanswered += carried + cost
    carried = 0.0
unanswered += carried + (current or 0.0)

wall, user, system = map(float, open(sys.argv[2]).read().split()[-3:])
framed = sum(frames)
bound = framed + openings + unanswered
ok = open(sys.argv[3]).read().count("SendingOk")
state = json.load(open(sys.argv[4]))
violations = len(state["violations"])
unmeasured = len(state.get("not_measurable", []))
print(f"steps ok: {ok}")
print(f"wall time: {wall:.2f} s")
print(f"lower bound: {bound:.2f} s ({len(frames)} answered frames {framed:.2f} s, "
      f"pauses before openings {openings:.2f} s, unanswered bytes {unanswered:.2f} s)")
print(f"violations: {violations}" +
      "".join(f"\n  {v['rule']} at byte {v['at_byte']}: {v['detail']}" for v in state["violations"]))
print(f"not measurable: {unmeasured}")
print(f"resent frames: {resent}")
valid = violations == 0 and resent == 0
if valid:
    print(f"ratio: {wall / bound:.3f} (goal <= 1.03)")
else:
    print(f"ratio: not reported: {violations} frames broke a rule of the line and "
          f"{resent} were sent again")
# The same without the sender's start-up (reading the project, rendering the text rows): from
# the first byte the sign received to the last close of the line.
if first_ms is not None and last_closed_ms is not None and first_pause is not None:
    on_line = last_closed_ms - first_ms
    if valid:
        print(f"on the line: {on_line:.2f} s for a bound of {bound - first_pause:.2f} s, "
              f"ratio {on_line / (bound - first_pause):.3f}")
    else:
        print(f"on the line: {on_line:.2f} s (ratio not reported)")
print(f"cpu share: {100 * (user + system) / wall:.1f} %")
sys.exit(0 if valid else 1)
PY
