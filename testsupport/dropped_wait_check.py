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
  a shared owner, a transfer's code taken as a checked value): each must
  fail, for that way;
- keeping the context or a handle in a member or a static
  (keeps_a_handle.cpp): the kept-pointer check must report each.

- keeping what the call lent beyond it, or reaching the device around the
  handle with what window code sees (walls.cpp, once for each shape: a base
  from the program, a gate, the setup context or the program's view kept
  across a wait or a question and written after it, the setup context read
  from a window's slot or from the program, Exchange's base kept past its
  function or used for a bus read, the base asked of an exchange's session,
  which lends none, or the look-up it lends kept and written after a wait):
  each must fail, for that shape;
- a lambda that captures the context by reference kept in a static
  std::function (keeps_a_handle.cpp too): no type can refuse a capture by
  reference, so the kept-pointer check reports it.

uses_a_wait.cpp, the same calls used properly, must compile, so each
refusal is the sample's way and nothing else. Every sample is compiled by
each compiler given (the build's and the other one, g++ and clang++), with
-fsyntax-only: a few small compiles, not a build.

The outcome depends only on the sources and the compilers, not on the
build that runs the check: with --stamps, a passing run leaves its result
in that folder under the digest of everything it read (its scripts, the
samples, every project header, each compiler's path and version), and a
later run (the next preset's tree) that would read the same takes that
result instead of compiling the samples again.

Usage: dropped_wait_check.py SOURCE_DIR RESULT_XML [--stamps DIR] COMPILER [COMPILER ...]
"""
import hashlib
import os
import shutil
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

from check_result import write_cases
import kept_widget_pointer_check

DROPPED = [
    ("Wait", "call.Wait(300)"),
    ("PumpEvents", "call.PumpEvents()"),
    ("Question", "call.Question([] { return true; })"),
    ("Confirm", "call.Confirm([] { return true; })"),
    ("Checked", "call.Checked([] { return true; })"),
    ("Transfer", "call.Transfer([] { return 0; })"),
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
    ("transfer's code as a checked value", "(void)call.Checked([] { return 0; })", ("Transfer",)),
    ("bus through an exchange's session",
     "(void)call.Device().Exchange([](DeviceSession& s) { return s.GetBus()->ReadDeviceState(1); })",
     ("no member named", "GetBus")),
]

# Each shape window code could keep what its call lent, and the texts every
# compiler's refusal of it holds. The program is seen as its view
# (ProgramView: no base, no setup context), a gate and the setup gate lend
# their base read-only, the world keeps its setup context to itself, and the
# window's slot is read by the call context alone.
WALL_WRITE = "if (!call.Wait(300)) return 1; (void)base->WriteValueDouble(550, 1.0)"
WALLS = [
    ("program's active base kept", f"ParaBase* base = call.GetMain()->ActiveBase(); {WALL_WRITE}",
     ("GetMain", "WindowCallContext")),
    ("view's active base kept", f"ParaBase* base = call.Program()->ActiveBase(); {WALL_WRITE}",
     ("ActiveBase", "ProgramView")),
    ("gate's base kept", f"auto base = call.Gate().BaseRef(); {WALL_WRITE}", ("WriteValueDouble", "const ParaBase")),
    ("setup base kept", f"auto base = call.SetupBaseRef(); {WALL_WRITE}", ("SetupBaseRef", "WindowCallContext")),
    ("setup gate's base kept", f"auto base = call.SetupGate().BaseRef(); {WALL_WRITE}",
     ("WriteValueDouble", "const ParaBase")),
    ("program's active base ref kept", f"auto base = GetMain()->ActiveParaBaseRef(); {WALL_WRITE}", ("GetMain",)),
    ("view's active base ref kept", f"auto base = Program()->ActiveParaBaseRef(); {WALL_WRITE}",
     ("ActiveParaBaseRef", "ProgramView")),
    ("app's program kept", f"auto base = App().GetMain()->ActiveParaBaseRef(); {WALL_WRITE}",
     ("GetMain", "AppContext")),
    ("world's setup context kept",
     "auto setup = call.World().Setup(); if (call.Question([] { return true; }) != Answer::kYes) return 1; "
     "(void)setup->Base->WriteValueDouble(550, 1.0)", ("Setup", "private")),
    ("setup context from the window's slot",
     "(void)SetupContextOf(call.Window()->frame())->Base->WriteValueDouble(550, 1.0)", ("SetupContextOf",)),
    ("program's setup context", "(void)call.GetMain()->GetSetupContext()->Base->WriteValueDouble(550, 1.0)",
     ("GetMain", "WindowCallContext")),
    ("view's setup context", "(void)call.Program()->GetSetupContext()->Base->WriteValueDouble(550, 1.0)",
     ("GetSetupContext", "ProgramView")),
    ("exchange's base kept past its function",
     "ParaBase* kept = nullptr; (void)device.Exchange([&](ParaBase& b) { kept = &b; return 0; }); "
     "if (!call.Wait(300)) return 1; (void)kept->WriteValueDouble(550, 1.0)", ("no matching", "Exchange")),
    ("bus read through exchange's base",
     "(void)device.Exchange([](ParaBase& b) { return b.GetBus()->ReadDeviceState(1); })", ("no matching", "Exchange")),
    ("an exchange's base kept past its function",
     "ParaBase* kept = nullptr; (void)device.Exchange([&](DeviceSession& s) { kept = &s.Base(); }); "
     "if (!call.Wait(300)) return 1; (void)kept->WriteValueDouble(550, 1.0)", ("no member named", "Base")),
    ("bus through an exchange's base",
     "(void)device.Exchange([](DeviceSession& s) { return s.Base().GetBus()->ReadDeviceState(1); })",
     ("no member named", "Base")),
    ("an exchange's look-up kept past its function",
     "const ParaBase* kept = nullptr; (void)device.Exchange([&](DeviceSession& s) { kept = &s.LookUp(); }); "
     "if (!call.Wait(300)) return 1; (void)kept->WriteValueDouble(550, 1.0)", ("WriteValueDouble", "const")),
]

KEPT_EXPECTED = ["KeepsTheDevice::device_", "KeepsTheCall::call_", "KeepsTheCallByReference::call_", "::g_keptView",
                 "static::again"]


FLAGS = ["-std=c++20", "-Wall", "-Wextra", "-Werror=unused-result"]
SAMPLES = os.path.join("app", "main", "tests", "nodiscard")


def is_clang(compiler):
    return "clang" in os.path.basename(compiler)


def precompile(compiler, root, sample, folder):
    """The sample's own includes, in its order, precompiled for the compiler
    into FOLDER: every compile of the sample then reads them once, and sees
    exactly what it includes (the sample's #include lines are no-ops after
    it). The arguments that use it; none when it could not be made (the
    sample then parses its headers itself, as before)."""
    with open(os.path.join(root, SAMPLES, sample), encoding="utf-8") as f:
        includes = [line for line in f if line.startswith("#include")]
    stem = os.path.join(folder, f"{os.path.basename(compiler)}-{os.path.splitext(sample)[0]}")
    header = stem + ".h"
    with open(header, "w", encoding="utf-8") as f:
        f.write("#pragma once\n" + "".join(includes))
    output = stem + (".pch" if is_clang(compiler) else ".h.gch")
    done = subprocess.run([compiler, *FLAGS, "-I", root, "-x", "c++-header", header, "-o", output],
                          capture_output=True, text=True)
    if done.returncode != 0:
        return []
    # GCC finds header.gch beside the header it is told to include (and
    # parses the header if it cannot use it); clang is given its file.
    return ["-include-pch", output] if is_clang(compiler) else ["-include", header]


def compile_sample(compiler, root, sample, defines=(), pch=()):
    command = [compiler, *FLAGS, "-fsyntax-only", "-I", root, *pch]
    command += [f"-D{d}" for d in defines]
    command.append(os.path.join(root, SAMPLES, sample))
    done = subprocess.run(command, capture_output=True, text=True)
    return done.returncode, done.stdout + done.stderr


def kept_problem(root):
    path = os.path.join(root, SAMPLES, "keeps_a_handle.cpp")
    with open(path, encoding="utf-8") as f:
        text = kept_widget_pointer_check.strip_code(f.read())
    scanner = kept_widget_pointer_check.Scanner(kept_widget_pointer_check.CALL_HANDLES, by_value=True)
    got = [f"{scope}::{name}" for _, scope, name, _ in scanner.scan(text)]
    got += [f"{scope}::{name}" for _, scope, name, _ in kept_widget_pointer_check.captured_calls_in_statics(text)]
    return None if got == KEPT_EXPECTED else f"kept handles: expected {KEPT_EXPECTED}, found {got}"


def refusal_problem(what, code, output, texts):
    """None when the sample failed for its shape; the problem otherwise."""
    if code == 0:
        return f"{what} compiled"
    if not all(text in output for text in texts):
        return f"{what} failed for another reason (not all of {texts}):\n{output}"
    return None


def inputs_digest(root, compilers):
    """The digest of everything the check's outcome depends on."""
    here = os.path.dirname(os.path.abspath(__file__))
    paths = [os.path.join(here, name) for name in ("dropped_wait_check.py", "kept_widget_pointer_check.py",
                                                   "check_result.py")]
    samples = os.path.join(root, SAMPLES)
    for folder, dirs, files in os.walk(root):
        dirs[:] = sorted(d for d in dirs if not d.startswith((".", "build")))
        in_samples = os.path.abspath(folder) == os.path.abspath(samples)
        paths += [os.path.join(folder, f) for f in sorted(files) if in_samples or f.endswith((".h", ".hpp"))]
    digest = hashlib.sha256()
    for path in paths:
        digest.update(os.path.relpath(path, root).encode() + b"\0")
        with open(path, "rb") as f:
            digest.update(f.read() + b"\0")
    for compiler in compilers:
        version = subprocess.run([compiler, "--version"], capture_output=True, text=True).stdout
        digest.update(f"{os.path.realpath(compiler)}\0{version}\0".encode())
    return digest.hexdigest()


def main():
    root, result, compilers = sys.argv[1], sys.argv[2], sys.argv[3:]
    stamps = None
    if compilers[:1] == ["--stamps"] and len(compilers) > 1:
        stamps, compilers = compilers[1], compilers[2:]
    if not compilers:
        print(__doc__, file=sys.stderr)
        return 2
    stamp = os.path.join(stamps, inputs_digest(root, compilers) + ".xml") if stamps else None
    if stamp and os.path.exists(stamp):
        os.makedirs(os.path.dirname(os.path.abspath(result)), exist_ok=True)
        shutil.copyfile(stamp, result)
        print(f"passed before on the same sources and compilers: {stamp}")
        return 0
    samples = [("uses_a_wait.cpp", ())]
    samples += [("drops_a_wait.cpp", (f"WINDOW_CALL_DROPPED={call}",)) for _, call in DROPPED]
    samples += [("around_the_door.cpp", (f"WINDOW_CALL_AROUND={way}",)) for _, way, _ in AROUND]
    samples += [("walls.cpp", (f"WINDOW_CALL_WALL={shape}",)) for _, shape, _ in WALLS]
    jobs = [(compiler, sample) for compiler in compilers for sample in samples]
    with tempfile.TemporaryDirectory() as folder, ThreadPoolExecutor(max_workers=4) as pool:
        files = sorted({sample for sample, _ in samples})
        made = list(pool.map(lambda job: precompile(job[0], root, job[1], folder),
                             [(compiler, sample) for compiler in compilers for sample in files]))
        pch = {(compiler, sample): made[c * len(files) + i]
               for c, compiler in enumerate(compilers) for i, sample in enumerate(files)}
        done = list(pool.map(
            lambda job: compile_sample(job[0], root, job[1][0], job[1][1], pch[(job[0], job[1][0])]), jobs))
    cases = []
    for c, compiler in enumerate(compilers):
        results = iter(done[c * len(samples):(c + 1) * len(samples)])
        by = os.path.basename(compiler)
        code, output = next(results)
        cases.append((f"answers looked at compile ({by})",
                      None if code == 0 else "uses_a_wait.cpp did not compile:\n" + output))
        for name, call in DROPPED:
            code, output = next(results)
            problem = None
            if code == 0:
                problem = f"dropping {call} compiled"
            elif "unused-result" not in output and "nodiscard" not in output:
                problem = f"dropping {call} failed for another reason:\n{output}"
            cases.append((f"dropped {name} refused ({by})", problem))
        for name, way, refusal in AROUND:
            code, output = next(results)
            cases.append((f"{name} refused ({by})", refusal_problem(way, code, output, refusal)))
        for name, shape, refusal in WALLS:
            code, output = next(results)
            cases.append((f"{name} refused ({by})", refusal_problem(shape, code, output, refusal)))
    cases.append(("handles kept in members reported", kept_problem(root)))
    write_cases(result, "dropped_wait", cases)
    failed = [(case[0], case[1]) for case in cases if case[1]]
    for name, problem in failed:
        print(f"{name}: {problem}")
    for case in cases:
        if len(case) > 2:
            print(f"{case[0]}: skipped, {case[2]}")
    if stamp and not failed:
        os.makedirs(stamps, exist_ok=True)
        shutil.copyfile(result, stamp + ".part")
        os.replace(stamp + ".part", stamp)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
