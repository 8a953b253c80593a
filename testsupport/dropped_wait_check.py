#!/usr/bin/env python3
"""A window callback cannot drop the answer of a wait, a question or a device
access of its call context: the build refuses it. The check compiles
app/main/tests/nodiscard/drops_a_wait.cpp once for each way of dropping one
(with -Werror=unused-result; each must fail, and fail for the dropped answer)
and uses_a_wait.cpp, the same calls with their answers looked at (must
compile), so the refusal is the dropped answer's and nothing else's.

Usage: dropped_wait_check.py COMPILER SOURCE_DIR RESULT_XML
"""
import os
import subprocess
import sys

from check_result import write_cases

DROPPED = [
    ("Wait", "call.Wait(300)"),
    ("PumpEvents", "call.PumpEvents()"),
    ("Question", "call.Question([] { return true; })"),
    ("Confirm", "call.Confirm([] { return true; })"),
    ("Checked", "call.Checked([] { return 0; })"),
    ("ReadDouble", "call.Device().ReadDouble(550)"),
    ("Store", "call.Device().Store(550, 1.0)"),
    ("Write", "call.Device().Write(550, 1.0)"),
    ("Access", "call.Device().Access([](ParaBase&) { return 0; })"),
    ("DeviceError", "call.Device().DeviceError(5)"),
]


def compile_sample(compiler, root, sample, defines=()):
    command = [compiler, "-std=c++20", "-fsyntax-only", "-Wall", "-Wextra", "-Werror=unused-result", "-I", root]
    command += [f"-D{d}" for d in defines]
    command.append(os.path.join(root, "app", "main", "tests", "nodiscard", sample))
    done = subprocess.run(command, capture_output=True, text=True)
    return done.returncode, done.stdout + done.stderr


def main():
    compiler, root, result = sys.argv[1], sys.argv[2], sys.argv[3]
    cases = []
    code, output = compile_sample(compiler, root, "uses_a_wait.cpp")
    cases.append(("answers looked at compile", None if code == 0 else "uses_a_wait.cpp did not compile:\n" + output))
    for name, call in DROPPED:
        code, output = compile_sample(compiler, root, "drops_a_wait.cpp", [f"WINDOW_CALL_DROPPED={call}"])
        problem = None
        if code == 0:
            problem = f"dropping {call} compiled"
        elif "unused-result" not in output and "nodiscard" not in output:
            problem = f"dropping {call} failed for another reason:\n{output}"
        cases.append((f"dropped {name} refused", problem))
    write_cases(result, "dropped_wait", cases)
    failed = [(n, p) for n, p in cases if p]
    for name, problem in failed:
        print(f"{name}: {problem}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
