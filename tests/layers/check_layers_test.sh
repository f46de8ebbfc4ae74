#!/bin/sh
# scripts/check-layers on a small tree: allowed edges pass, every include against the layers is
# named with its file and line, and the run fails.
set -u
script=$1
fixture=$2
out=$("$script" "$fixture" 2>&1)
status=$?
fail() { echo "FAILED: $1"; echo "$out"; exit 1; }
[ "$status" -eq 1 ] || fail "exit status $status, expected 1"
for expected in \
    "core/program/Editor.cpp:5: program -> services" \
    "core/program/Editor.h:3: program -> services" \
    "sim/Sign.cpp:2: sim -> render"; do
    echo "$out" | grep -F -q "$expected" || fail "no report of $expected"
done
# Only those three: the allowed includes of the tree (program -> render, services -> program,
# sim -> bytes, anyone -> core/Result.h, relative paths) are not reported.
count=$(echo "$out" | grep -c '^  .*:[0-9]*: ')
[ "$count" -eq 3 ] || fail "$count includes reported, expected 3"
# The source tree itself keeps to the layers.
"$script" >/dev/null 2>&1 || { "$script"; echo "FAILED: the source tree has includes against the layers"; exit 1; }
echo "ok"
