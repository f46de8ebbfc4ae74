#!/usr/bin/python3
"""Writes the seed corpora of the fuzz targets (fuzz/corpus/<target>/) from what Halvane itself
writes: a composed project table, the bytes of a send and of an upgrade as the simulator logged
them, rendered bitmaps, the installed settings and language files, and a small upgrade package.
The seeds are committed; run this again only when a format changes.

    fuzz/make_seeds.py BUILD_DIR fuzz/corpus

The seed fonts come from fuzz/make_font_seed.py.
"""
import io
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import zipfile

SIGN = "LD010-0001"


def write(folder, name, data):
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data if isinstance(data, bytes) else data.encode())


class Cli:
    def __init__(self, build, home):
        self.exe = os.path.join(build, "src/cli/halvane-cli")
        self.home = home

    def __call__(self, *args, port=None, check=True):
        command = [self.exe, "--home", self.home] + (["--port", port] if port else []) + list(args)
        result = subprocess.run(command, capture_output=True, stdin=subprocess.DEVNULL)
        if check and result.returncode != 0:
            raise SystemExit(f"{' '.join(command)} failed: {result.stderr.decode()}")
        return result.stdout


def simulated(build, work, name, run):
    """Runs `run(link)` against a simulator and returns its log as (direction, bytes) pairs."""
    link = os.path.join(work, name + "-link")
    log = os.path.join(work, name + ".log")
    sim = subprocess.Popen([os.path.join(build, "src/sim/halvane-sign-sim"), "--link", link,
                            "--sign", SIGN + ",version=19061000", "--instant", "--log", log],
                           stdout=subprocess.DEVNULL)
    while not os.path.exists(link):
        time.sleep(0.02)
    try:
        run(link)
    finally:
        sim.terminate()
        sim.wait()
    entries = []
    for line in open(log):
        m = re.match(r"\S+\s+\S+\s+(rx|tx)\s+(.*)", line)
        if m:
            data = bytes(int(x, 16) for x in re.findall(r"\b[0-9A-F]{2}\b",
                                                         re.sub(r"\[[^\]]*\]|\(.*\)", "", m[2])))
            entries.append((m[1], m[2].split()[0], data))
    return entries


def package_bytes():
    firmware = bytes((i * 13 + 1) % 256 for i in range(1100))
    firmware = firmware[:4] + bytes([0x19, 0x08, 0x26, 0x00]) + firmware[8:]
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("bin/LD0_190826.bin", firmware)
        z.writestr("Config.ini", "[System]\r\nSummerTime=1\r\nMaxBright=70\r\nMode=1\r\nMonth=24\r\n")
        z.writestr("AnimData/5/LD0/5.txtbin", bytes((i * 7 + 3) % 256 for i in range(1000)))
        z.writestr("AnimData/5/LD0/Config.ini",
                   "[setting]\r\nStaticFrame=2\r\nMirrorID=1\r\n[Country]\r\nENGLISH=Stars\r\n")
        z.writestr("Change.ini", "[System]\r\nWillUpdate=0\r\n")
    return out.getvalue()


def escaped_string(data):
    """The form FuzzedDataProvider.ConsumeRandomLengthString reads back as `data`."""
    return data.replace(b"\\", b"\\\\") + b"\\ "


class Fdp:
    """Builds an input that FuzzedDataProvider reads back as the values given, in the order the
    harness consumes them: strings from the front, numbers from the back."""

    def __init__(self):
        self.front = b""
        self.back = []

    def string(self, data):
        self.front += escaped_string(data.encode() if isinstance(data, str) else data)

    def small(self, value):  # ConsumeIntegralInRange over a range below 256, or ConsumeBool
        self.back.append(value)

    def int64(self, value):  # ConsumeIntegral<std::int64_t>
        offset = (value + 2 ** 63) % 2 ** 64
        self.back += list(offset.to_bytes(8, "big"))

    def bytes(self):
        return self.front + bytes(reversed(self.back))


def history_input(entries):
    """An input of fuzz_history_values: entries of (type, [(table, [values])]); a value is a
    text or an int."""
    tables = ["Bright", "Bright2", "NormalTimePeriod", "SpecialTimePeriod", "Sn", "SYNtime",
              "Program"]
    fdp = Fdp()

    def value(v):
        if isinstance(v, int):
            fdp.small(1)
            fdp.int64(v)
        else:
            fdp.small(4)
            fdp.string(v)

    fdp.small(len(entries) - 1)
    for kind, rows in entries:
        fdp.small(1)  # one of the application's types
        fdp.small(["0", "1", "2", "4", "5"].index(kind))
        value("2024-03-05 14:30:00")
        value("Sent " + kind)
        fdp.small(len(rows))
        for table, values in rows:
            fdp.small(tables.index(table))
            fdp.small(1)  # the row belongs to this entry
            for v in values:
                value(v)
    return fdp.bytes()


def upgrade_input(version, settings, firmware, number, options, animation):
    """An input of fuzz_upgrade_images: strings from the front, numbers from the back."""
    front = b""
    if settings is not None:
        front += escaped_string(settings)
    front += escaped_string(firmware) + escaped_string(options) + animation
    value = number - 1
    back = [version[0], version[1], version[2], version[3], 1 if settings is not None else 0,
            value >> 8, value & 0xFF]
    return front + bytes(reversed(back))


def main():
    build, corpus = sys.argv[1], sys.argv[2]
    work = tempfile.mkdtemp(prefix="halvane-seeds-")
    try:
        home = os.path.join(work, "home")
        cli = Cli(build, home)
        script = {"rows": [{"kind": "text", "text": "Garde", "size": 9},
                           {"kind": "animation", "number": 7, "static": True},
                           {"kind": "date", "size": "small"}]}
        write(work, "p.json", json.dumps(script))
        cli("compose", os.path.join(work, "p.json"), "--program", "normal",
            "--out", os.path.join(work, "p.db"))
        db = open(os.path.join(work, "p.db"), "rb").read()
        mb = open(os.path.join(work, "p.mb"), "rb").read()

        # Scripts for compose: the demo program and one row of each kind, both programs.
        demo = open(os.path.join(os.path.dirname(__file__), "..", "data/demo/program.json"),
                    "rb").read()
        target = os.path.join(corpus, "fuzz_compose_script")
        write(target, "demo-normal-family2", bytes([2 << 1]) + demo)
        write(target, "small-normal-family0", bytes([0]) + json.dumps(script).encode())
        special = [{"kind": "five_by_seven", "lines": ["GARDE", "24H"], "effect": 1},
                   {"kind": "time", "size": "large", "inverse": True},
                   {"kind": "temperature", "effect": 0, "cross": False}]
        write(target, "rows-special-family3", bytes([1 | 3 << 1]) + json.dumps(special).encode())

        write(os.path.join(corpus, "fuzz_paradox_db"), "project", db + b"\xffMB" + mb)
        write(os.path.join(corpus, "fuzz_paradox_blob"), "project.mb", mb)
        write(os.path.join(corpus, "fuzz_project_open"), "project", db + b"\xff\xfe\xfd\xfc" + mb)

        # Settings, language files, a device profile.
        target = os.path.join(corpus, "fuzz_ini")
        write(target, "tiaoping.ini", open(os.path.join(home, "tiaoping.ini"), "rb").read())
        write(target, "ENGLISH.ini", open(os.path.join(home, "language/ENGLISH.ini"), "rb").read())
        write(target, "profile.ini", "[system]\r\nusing=1\r\n")

        # Bitmaps of a text row.
        out = os.path.join(work, "bmp")
        os.makedirs(out)
        cli("render", "--text", "Garde", "--size", "9", "--out", out, "--base", "T.bmp")
        cli("render5x7", "--line1", "GARDE", "--out", out, "--base", "F.bmp")
        target = os.path.join(corpus, "fuzz_bmp")
        write(target, "text-LD0.bmp", open(os.path.join(out, "T_LD0.bmp"), "rb").read())
        write(target, "five-by-seven-HD1.bmp", open(os.path.join(out, "F_HD1.bmp"), "rb").read())

        # Texts of the program and schedule readers.
        shown = cli("schedule", "show").decode()
        values = dict(line.split("=", 1) for line in shown.splitlines() if "=" in line)
        target = os.path.join(corpus, "fuzz_schedule_texts")
        write(target, "week", values["week_text"])
        write(target, "special", values["special_text"])
        write(target, "date", "24-12-2025")
        target = os.path.join(corpus, "fuzz_program_texts")
        write(target, "animation-list", "3,7,12,20")
        write(target, "date-window", "01101112131415161718191A1B1C")
        write(target, "caption", "Texte:12")
        write(target, "five-by-seven", "OUVERT 7J")

        # The bytes of a whole send, of a version query and of an upgrade, both ways.
        open(os.path.join(work, "p.cross"), "wb").write(package_bytes())
        log = simulated(build, work, "send", lambda link: (
            cli("send", os.path.join(work, "p.db"), "--sign", SIGN, "--random", "yes", port=link),
            cli("version", "--sign", SIGN, port=link)))
        log += simulated(build, work, "upgrade", lambda link: (
            cli("upgrade", "load", os.path.join(work, "p.cross"), port=link, check=False)))
        received = b"".join(data for direction, _, data in log if direction == "rx")
        write(os.path.join(corpus, "fuzz_sim_receiver"), "send-and-upgrade",
              bytes([17]) + received[:6000])
        target = os.path.join(corpus, "fuzz_answers")
        kept = set()
        for direction, kind, data in log:
            key = (direction, kind if direction == "rx" else len(data))
            if data and key not in kept and (direction == "tx" or kind == "escaped"):
                kept.add(key)
                write(target, f"{direction}-{len(kept):02d}", data)

        write(os.path.join(corpus, "fuzz_package"), "package.cross", package_bytes())

        # History entries of every type, as a send records them.
        sign = ("Sn", [SIGN, -1, 0])
        clock = ("SYNtime", ["2024-03-05 14:30:00"])
        program = ("Program", [os.path.join(home, "temp", "7.db")])
        target = os.path.join(corpus, "fuzz_history_values")
        write(target, "clock-brightness-schedule", history_input([
            ("0", [clock, sign]),
            ("1", [("Bright", ["2", "0"]), sign]),
            ("2", [("NormalTimePeriod", [values["week_text"]]), sign])]))
        write(target, "programs", history_input([
            ("4", [("NormalTimePeriod", [values["week_text"]]), ("Bright", ["3", "0"]), sign,
                   clock, program]),
            ("5", [("SpecialTimePeriod", [values["special_text"]]), ("Bright2", ["0", "1"]),
                   sign, ("Sn", ["HD310-0001", -1, 0]), clock, program])]))

        # Upgrade images: a firmware the sign may take, with and without service settings.
        firmware = bytes((i * 13 + 1) % 256 for i in range(2100))
        firmware = firmware[:4] + bytes([0x19, 0x08, 0x26, 0x00]) + firmware[8:]
        animation = bytes((i * 7 + 3) % 256 for i in range(1500))
        options = b"[setting]\r\nStaticFrame=2\r\nMirrorID=1\r\n[Country]\r\nENGLISH=Stars\r\n"
        target = os.path.join(corpus, "fuzz_upgrade_images")
        write(target, "firmware-and-animation",
              upgrade_input([0x19, 0x01, 0x23, 0x00], None, firmware, 5, options, animation))
        write(target, "settings-and-animation",
              upgrade_input([0x19, 0x06, 0x10, 0x00],
                            b"[System]\r\nSummerTime=1\r\nMaxBright=70\r\nMode=1\r\nMonth=24\r\n",
                            firmware[:900], 300, b"", animation[:980]))
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
