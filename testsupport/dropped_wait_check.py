#!/usr/bin/env python3
"""A window callback reaches its device through the call context's handle
and looks at every answer; the build refuses each way around that:

- dropping the answer of a wait, a question, a device access or a result's
  Ok(), Code() or Changed(): the check
  compiles app/main/tests/nodiscard/drops_a_wait.cpp once for each (with
  -Werror=unused-result; each must fail, and fail for the dropped answer);
- going around the handle (around_the_door.cpp, once for each way: a raw
  setup context or its base, a raw base, a bus read of the setup context, a
  value read without its check, the old optional question, a write or a bus
  exchange through the base a look-up (Access) lends, the setup context as
  a shared owner): each must fail, for that way;
- keeping the context or a handle in a member or a static
  (keeps_a_handle.cpp): the kept-pointer check must report each.

uses_a_wait.cpp, the same calls used properly, must compile, so each
refusal is the sample's way and nothing else.

Usage: dropped_wait_check.py COMPILER SOURCE_DIR RESULT_XML
"""
import os
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

from check_result import write_cases
import kept_widget_pointer_check

DROPPED = [
    ("Wait", "call.Wait(300)"),
    ("PumpEvents", "call.PumpEvents()"),
    ("Question", "call.Question([] { return true; })"),
    ("Confirm", "call.Confirm([] { return true; })"),
    ("Checked", "call.Checked([] { return 0; })"),
    ("ReadDouble", "call.Device().ReadDouble(550)"),
    ("Store", "call.Device().Store(550, 1.0)"),
    ("Write", "call.Device().Write(550, 1.0)"),
    ("Access", "call.Device().Access([](const ParaBase&) { return 0; })"),
    ("Exchange", "call.Device().Exchange([](DeviceSession&) { return 0; })"),
    ("DeviceError", "call.Device().DeviceError(5)"),
    ("StatusWordBit", "call.Device().StatusWordBit()"),
    ("DeviceState", "call.Device().DeviceState()"),
    ("LastBusError", "call.Device().LastBusError()"),
    ("Code", "call.Device().Write(551, 0.0).Code()"),
    ("Ok", "call.Device().Write(551, 0.0).Ok()"),
    ("Changed", "call.Device().Write(551, 0.0).Changed()"),
]

# Each way around the door, and the texts every compiler's refusal of it
# holds.
AROUND = [
    ("raw setup context", "DeviceSetupContext* setup = call.Setup(); (void)setup", ("SetupView",)),
    ("setup context's base", "(void)call.Setup()->Base", ("no member named", "Base")),
    ("setup context's bus read", "(void)call.Setup()->CheckStatusWordBit()", ("no member named", "CheckStatusWordBit")),
    ("raw base", "ParaBase* base = call.Base(); (void)base", ("private",)),
    ("raw active base", "ParaBase* base = call.ActiveBase(); (void)base", ("private",)),
    ("value read without its check", "const double value = *call.Device().ReadDouble(550); (void)value", ("deleted",)),
    ("value taken without its check", "const double value = call.Device().ReadDouble(550).Value(); (void)value",
     ("deleted",)),
    ("optional question", "(void)call.Ask([] { return true; })", ("no member named", "Ask")),
    ("writable base from a look-up",
     "(void)call.Device().Access([](ParaBase& base) { return base.WriteValueDouble(550, 1.0); })",
     ("no matching", "Access")),
    ("write through a look-up's base",
     "(void)call.Device().Access([](const ParaBase& base) { return base.WriteValueDouble(550, 1.0); })",
     ("WriteValueDouble", "const")),
    ("bus through a look-up's base",
     "(void)call.Device().Access([](const ParaBase& base) { return base.GetBus()->ReadDeviceState(1); })",
     ("ReadDeviceState", "const")),
    ("setup context as a shared owner", "(void)call.SetupRef()", ("private", "SetupRef")),
    ("the whole base from an exchange",
     "(void)call.Device().Exchange([](ParaBase& base) { return base.WriteValueDouble(550, 1.0); })",
     ("no matching", "Exchange")),
    ("an exchange's session kept",
     "DeviceSession* kept = nullptr; (void)call.Device().Exchange([&](DeviceSession& s) { kept = &s; })",
     ("deleted",)),
    ("bus through an exchange's session",
     "(void)call.Device().Exchange([](DeviceSession& s) { return s.GetBus()->ReadDeviceState(1); })",
     ("no member named", "GetBus")),
]

KEPT_EXPECTED = ["KeepsTheDevice::device_", "KeepsTheCall::call_", "KeepsTheCallByReference::call_", "::g_keptView"]


def compile_sample(compiler, root, sample, defines=()):
    command = [compiler, "-std=c++20", "-fsyntax-only", "-Wall", "-Wextra", "-Werror=unused-result", "-I", root]
    command += [f"-D{d}" for d in defines]
    command.append(os.path.join(root, "app", "main", "tests", "nodiscard", sample))
    done = subprocess.run(command, capture_output=True, text=True)
    return done.returncode, done.stdout + done.stderr


def kept_problem(root):
    path = os.path.join(root, "app", "main", "tests", "nodiscard", "keeps_a_handle.cpp")
    with open(path, encoding="utf-8") as f:
        text = kept_widget_pointer_check.strip_code(f.read())
    scanner = kept_widget_pointer_check.Scanner(kept_widget_pointer_check.CALL_HANDLES, by_value=True)
    got = [f"{scope}::{name}" for _, scope, name, _ in scanner.scan(text)]
    return None if got == KEPT_EXPECTED else f"kept handles: expected {KEPT_EXPECTED}, found {got}"


def main():
    compiler, root, result = sys.argv[1], sys.argv[2], sys.argv[3]
    # The samples compile side by side: a few small compiles, not a build.
    jobs = [("uses_a_wait.cpp", ())]
    jobs += [("drops_a_wait.cpp", (f"WINDOW_CALL_DROPPED={call}",)) for _, call in DROPPED]
    jobs += [("around_the_door.cpp", (f"WINDOW_CALL_AROUND={way}",)) for _, way, _ in AROUND]
    with ThreadPoolExecutor(max_workers=4) as pool:
        done = list(pool.map(lambda job: compile_sample(compiler, root, job[0], job[1]), jobs))
    cases = []
    code, output = done[0]
    cases.append(("answers looked at compile", None if code == 0 else "uses_a_wait.cpp did not compile:\n" + output))
    for (name, call), (code, output) in zip(DROPPED, done[1:1 + len(DROPPED)]):
        problem = None
        if code == 0:
            problem = f"dropping {call} compiled"
        elif "unused-result" not in output and "nodiscard" not in output:
            problem = f"dropping {call} failed for another reason:\n{output}"
        cases.append((f"dropped {name} refused", problem))
    for (name, way, refusal), (code, output) in zip(AROUND, done[1 + len(DROPPED):]):
        problem = None
        if code == 0:
            problem = f"{way} compiled"
        elif not all(text in output for text in refusal):
            problem = f"{way} failed for another reason (not all of {refusal}):\n{output}"
        cases.append((f"{name} refused", problem))
    cases.append(("handles kept in members reported", kept_problem(root)))
    write_cases(result, "dropped_wait", cases)
    failed = [(n, p) for n, p in cases if p]
    for name, problem in failed:
        print(f"{name}: {problem}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
