#!/usr/bin/env python3
"""Each test source compiles on its own.

The sanitizer and release presets compile the tests in batches (one
translation unit of eight or sixteen files), where a file may use what an
earlier file of its batch included. A plain configure compiles each file alone and fails
there. This check takes the batched files from the compile commands of a
configured batch build and parses each alone with the batch's own command
(its flags and its precompiled header), without code generation: a file
whose includes are incomplete fails here as it would fail in the plain
build. The first file of each batch is left out: nothing comes before it.

A file that passed is remembered (in the build folder) by the hash of its
command, its text and the text of every project header its batch read at
its last build (ninja's record of the batch's dependencies), and is not
parsed again while none of them changes. A batch never built is checked
every time.

Usage: include-check.py [build dir] [jobs]
"""
import concurrent.futures
import hashlib
import json
import os
import re
import shlex
import subprocess
import sys

build = sys.argv[1] if len(sys.argv) > 1 else "build/asan"
jobs = int(sys.argv[2]) if len(sys.argv) > 2 else os.cpu_count() or 2
commands_path = os.path.join(build, "compile_commands.json")
if not os.path.exists(commands_path):
    print(f"no {commands_path}: configure that build first", file=sys.stderr)
    sys.exit(1)

with open(commands_path) as f:
    entries = json.load(f)

checks = []
for entry in entries:
    batch = entry["file"]
    if "/Unity/unity_" not in batch or not os.path.exists(batch):
        continue
    with open(batch) as f:
        sources = re.findall(r'#include "([^"]+\.(?:cpp|cc))"', f.read())
    args = shlex.split(entry["command"]) if "command" in entry else list(entry["arguments"])
    # The batch's command without its output and its input.
    base = []
    skip = False
    for arg in args:
        if skip:
            skip = False
            continue
        if arg == "-o":
            skip = True
            continue
        if arg in ("-c", batch):
            continue
        base.append(arg)
    output = args[args.index("-o") + 1] if "-o" in args else ""
    # The first file of a batch sees nothing of the others: the batch build
    # compiles it as the plain build does.
    for source in sources[1:]:
        checks.append((entry["directory"], base + ["-fsyntax-only", source], source, output))

stamp_dir = os.path.join(build, "include-check")
os.makedirs(stamp_dir, exist_ok=True)


source_root = os.path.realpath(os.path.join(os.path.dirname(__file__), ".."))
headers_of = {}


def batch_headers(output):
    """The project headers the batch read at its last build; None when ninja
    has no record of it."""
    if output not in headers_of:
        run = subprocess.run(["ninja", "-C", build, "-t", "deps", output], capture_output=True, text=True)
        lines = run.stdout.splitlines()
        if run.returncode != 0 or not lines or "deps not found" in lines[0] or "(VALID)" not in lines[0]:
            headers_of[output] = None
        else:
            paths = (os.path.realpath(os.path.join(build, line.strip())) for line in lines[1:] if line.strip())
            headers_of[output] = sorted(
                p for p in paths if p.startswith(source_root + os.sep) and not p.startswith(os.path.realpath(build))
            )
    return headers_of[output]


def stamp_of(command, source, output):
    headers = batch_headers(output)
    if headers is None:
        return None
    digest = hashlib.sha256()
    digest.update("\0".join(command).encode())
    for path in [source] + headers:
        digest.update(path.encode())
        try:
            with open(path, "rb") as f:
                digest.update(f.read())
        except OSError:
            digest.update(b"missing")
    return os.path.join(stamp_dir, digest.hexdigest())


def check(item):
    directory, command, source, output = item
    stamp = stamp_of(command, source, output)
    if stamp is not None and os.path.exists(stamp):
        return source, True, ""
    run = subprocess.run(command, cwd=directory, capture_output=True, text=True)
    if run.returncode == 0 and stamp is not None:
        open(stamp, "w").close()
    return source, run.returncode == 0, run.stderr


failed = []
with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
    for source, ok, output in pool.map(check, checks):
        if not ok:
            failed.append(source)
            print(f"=== {source} does not compile on its own:\n{output}", file=sys.stderr)

print(f"{len(checks)} sources checked, {len(failed)} incomplete")
sys.exit(1 if failed else 0)
