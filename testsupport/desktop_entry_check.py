#!/usr/bin/env python3
"""Installs the desktop entry and the icons into a prefix of its own (a path
with a blank, as a user's may have), checks the entry with
desktop-file-validate, that it starts the installed program in its bin/
folder, and that every icon is a PNG of its size.

    desktop_entry_check.py CMAKE BUILD_DIR PREFIX RESULT_XML SIZE...
"""
import os
import shutil
import struct
import subprocess
import sys

from check_result import write_cases


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if len(head) < 24 or head[:8] != b"\x89PNG\r\n\x1a\n":
        return None
    return struct.unpack(">II", head[16:24])


def check(cmake, build_dir, prefix, sizes):
    cases = []
    shutil.rmtree(prefix, ignore_errors=True)
    installed = subprocess.run([cmake, "--install", build_dir, "--component", "torvan_desktop", "--prefix", prefix],
                               capture_output=True, text=True)
    if installed.returncode != 0:
        return [("Installs", installed.stdout + installed.stderr)]
    entry = os.path.join(prefix, "share", "applications", "torvan.desktop")
    if not os.path.isfile(entry):
        return [("Installs", f"no {entry}")]
    validator = shutil.which("desktop-file-validate")
    if validator is None:
        cases.append(("Validates", "desktop-file-validate is not installed (scripts/install-deps.sh installs "
                                   "desktop-file-utils)"))
    else:
        validated = subprocess.run([validator, entry], capture_output=True, text=True)
        # Its hints count too: a clean entry gives no output.
        problem = (validated.stdout + validated.stderr).strip()
        if validated.returncode != 0 and not problem:
            problem = f"exit {validated.returncode}"
        cases.append(("Validates", problem or None))
    with open(entry, encoding="utf-8") as f:
        lines = f.read().splitlines()
    bin_dir = os.path.join(prefix, "bin")
    wanted = [f'Exec="{bin_dir}/torvan"', f"Path={bin_dir}", "Icon=torvan"]
    missing = [line for line in wanted if line not in lines]
    cases.append(("StartsTheInstalledProgramInItsFolder", "missing: " + ", ".join(missing) if missing else None))
    problems = []
    for size in sizes:
        icon = os.path.join(prefix, "share", "icons", "hicolor", f"{size}x{size}", "apps", "torvan.png")
        found = png_size(icon) if os.path.isfile(icon) else None
        if found != (int(size), int(size)):
            problems.append(f"{icon}: {found}")
    cases.append(("IconsInEverySize", "\n".join(problems) or None))
    return cases


def main():
    if len(sys.argv) < 6:
        print(__doc__, file=sys.stderr)
        return 2
    cmake, build_dir, prefix, result_xml = sys.argv[1:5]
    cases = check(cmake, build_dir, os.path.join(prefix, "my tools"), sys.argv[5:])
    for name, problem in cases:
        if problem:
            print(f"{name}: {problem}")
    write_cases(result_xml, "DesktopEntry", cases)
    return 1 if any(problem for _, problem in cases) else 0


if __name__ == "__main__":
    sys.exit(main())
