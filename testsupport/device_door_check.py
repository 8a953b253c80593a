#!/usr/bin/env python3
"""Window code reaches its device through the call context alone: the
window's untyped user data read as a setup context (`DeviceContextOf(`, or a
`user_data()` read that casts to one), and a raw parameter base taken out of
a setup context (`->Base.get()`) or the application's active base
(`Main::ActiveBase()`), bypass the context's check that the window, the
active device and the setup context are still the callback's.

The check counts the four in each window folder and prints the counts. A
folder listed in CONVERTED has been moved onto the context and must have
none; a folder not listed yet is only counted. A converter adds its folder
to CONVERTED once it is clean. The context's own code (app/main) is not a
window folder.

It also checks that no folder of the program carries a setup context in a
window's untyped user data (the context's slot carries it), and that window
code makes no call context of its own: the callback's dispatch makes it
(WithCallContext, app/main/window_call_dispatch.h) and a helper takes its
caller's. The few places that run outside any callback's dispatch, or in
another window's world than their caller's, are listed in MADE_CONTEXTS with
the reason; a function listed there that makes none any more fails too, so
the list only shrinks.

Usage: device_door_check.py SOURCE_DIR RESULT_XML
"""
import os
import re
import sys

from check_result import write_cases

WINDOW_FOLDERS = ["devicewin", "families", "plchost", "motor", "scope", "service", "app/shell", "app/mainwindow",
                  "paratools"]
CONVERTED = [
    "devicewin/window_frame",
    "devicewin/parameter_widgets",
    "devicewin/widget_binding",
    "devicewin/services",
    "devicewin/state_windows",
    "devicewin/control_panels",
    "app/shell",
    "app/mainwindow",
    "families/units_scaling",
    "families/setup_windows",
    "families/pos_programs",
    "families/drive_runs",
    "families/motor_setup",
    "families/manual_positioning",
    "motor",
    "plchost",
    "scope",
    "service",
    "paratools/editor",
]
SKIPPED_DIRS = {"tests", "sim"}
PATTERNS = {
    "DeviceContextOf(": re.compile(r"\bDeviceContextOf\("),
    "user data read": re.compile(r"user_data\(\)\s*\.\s*pointer(_as)?\b"),
    "->Base.get()": re.compile(r"->Base\.get\(\)"),
    "Main::ActiveBase()": re.compile(r"\bMain::ActiveBase\("),
}


def strip_comments(src):
    src = re.sub(r"/\*.*?\*/", lambda m: "\n" * m.group(0).count("\n"), src, flags=re.S)
    return re.sub(r"//[^\n]*", "", src)


def findings_in(root, folder):
    found = []
    base = os.path.join(root, folder)
    for dirpath, dirnames, filenames in os.walk(base):
        dirnames[:] = sorted(d for d in dirnames if d not in SKIPPED_DIRS)
        for name in sorted(filenames):
            if not name.endswith((".cpp", ".h")):
                continue
            path = os.path.join(dirpath, name)
            rel = os.path.relpath(path, root)
            with open(path, encoding="utf-8", errors="replace") as f:
                lines = strip_comments(f.read()).split("\n")
            for number, line in enumerate(lines, 1):
                for what, pattern in PATTERNS.items():
                    for _ in pattern.finditer(line):
                        found.append((what, f"{rel}:{number}: {what}"))
    return found


# A window carries its setup context in the context's slot
# (AttachSetupContext / SetupContextOf), never in its untyped user data: in
# no folder of the program is a context written there or read from there.
SLOT_FOLDERS = ["app", "devicewin", "families", "motor", "paratools", "plchost", "scope", "service"]
SLOT_PATTERN = re.compile(
    r"set_user_data\(\s*GwUD\(\s*static_cast<void\s*\*>\([^;]*[Cc]ontext"
    r"|pointer_as<\w*(?:Setup|Plc|TmpBase)Context>")


def sources(root, folders, skipped=SKIPPED_DIRS):
    """(path, text) of each C++ source below `folders`, in order."""
    for folder in folders:
        for dirpath, dirnames, filenames in os.walk(os.path.join(root, folder)):
            dirnames[:] = sorted(d for d in dirnames if d not in skipped)
            for name in sorted(filenames):
                if name.endswith((".cpp", ".h")):
                    path = os.path.join(dirpath, name)
                    with open(path, encoding="utf-8", errors="replace") as f:
                        yield path, f.read()


def slot_findings(root):
    found = []
    for path, text in sources(root, SLOT_FOLDERS):
        for number, line in enumerate(strip_comments(text).split("\n"), 1):
            if SLOT_PATTERN.search(line):
                found.append(f"{os.path.relpath(path, root)}:{number}: setup context in user data")
    return found


# Window code that makes its own call context, by file and function, and why
# it cannot take one from a dispatch.
CONTEXT_FOLDERS = ["app", "devicewin", "families", "motor", "paratools", "parameters", "plchost", "scope", "service"]
CONTEXT_CODE = {os.path.join("app", "main", "window_call_context.h"),
                os.path.join("app", "main", "window_call_context.cpp"),
                os.path.join("app", "main", "window_call_dispatch.h")}
MADE_CONTEXTS = {
    ("devicewin/control_panels/device_control.cpp", "DeviceControl::ShutDown"):
        "the panel's shut-down from its destructor: an owner lets the panel go outside any callback",
    ("devicewin/window_frame/run_mode_window.cpp", "ShowRunModeSelection"):
        "the setup window a run-mode install leaves the user in: that window's world, not the caller's "
        "(whose window the install closed)",
    ("devicewin/window_frame/device_save.cpp", "SaveDeviceData"):
        "the save of the window that called the run-mode install, in that window's world",
    ("devicewin/window_frame/device_window_frame.cpp", "ShowChildWidget"):
        "a toolkit walk step (int (*)(GwCore*, GwUD)) whose data slot carries the frame, not a context",
    ("devicewin/window_frame/change_callbacks.cpp", "BoundParameter"):
        "the toolkit walk steps EnableBoundChild/DisableBoundChild, walked with an empty data slot",
    ("plchost/plc_editor_host.cpp", "UpdatePlcEditorOnline"):
        "the active device's follower: the application object runs it when the active device changes, "
        "not a window's dispatch",
    ("parameters/datasetcopy/copy_to_device.cpp", "WriteFileDataSetToDevice"):
        "the copy runs in the parent window's world once the copy window has gone",
}
CONTEXT_MADE = re.compile(r"\bWindowCallContext\s+\w+\s*[({]|\bWindowCallContext\s*[({]|<WindowCallContext>")
FUNCTION_HEAD = re.compile(r"^[A-Za-z][^;{}()]*?\b((?:\w+::)?~?\w+)\s*\(")


def made_contexts(root):
    """(file, function, line) of each call context window code makes."""
    found = []
    for folder in CONTEXT_FOLDERS:
        for dirpath, dirnames, filenames in os.walk(os.path.join(root, folder)):
            dirnames[:] = sorted(d for d in dirnames if d not in SKIPPED_DIRS)
            for name in sorted(filenames):
                if not name.endswith((".cpp", ".h")):
                    continue
                path = os.path.join(dirpath, name)
                rel = os.path.relpath(path, root)
                if rel in CONTEXT_CODE:
                    continue
                with open(path, encoding="utf-8", errors="replace") as f:
                    lines = strip_comments(f.read()).split("\n")
                function = "?"
                for number, line in enumerate(lines, 1):
                    head = FUNCTION_HEAD.match(line)
                    if head and not line.startswith(("return", "namespace", "using", "template", "#")):
                        function = head.group(1)
                    if CONTEXT_MADE.search(line) and "WindowCallContext&" not in line:
                        found.append((rel.replace(os.sep, "/"), function, number))
    return found


# The program's internals that window code does not include: the whole
# application object (GetMain(); window code sees the program as its view,
# ProgramView) and the reader of a window's setup-context slot (window code
# sees its setup context through its call). The window files that still
# include one of them, and why; the list only shrinks.
PRIVATE_HEADERS = {
    "app/main/main_access.h": "the whole application object",
    "families/setup_contexts/setup_context_slot.h": "the reader of a window's setup-context slot",
}
PRIVATE_INCLUDE = re.compile(r'^\s*#\s*include\s*"(' + "|".join(re.escape(h) for h in PRIVATE_HEADERS) + r')"', re.M)
PROGRAM_WINDOWS = {
    "app/shell/program_exit.cpp": "the exit saves the buses' settings and ends the application object",
    "app/shell/startup_sequence.cpp": "the start-up opens the configured bus on the object it made",
    "app/shell/option_book.cpp": "the options open and close the buses",
    "app/shell/window_callbacks.cpp": "the main window's commands on the active device's base as a shared owner",
    "app/shell/data_set_callbacks.cpp": "the print wizard and the data-set load keep the active base beyond the call",
    "app/shell/parameter_file_offline.cpp": "a file opened offline goes into the program's own base",
    "app/shell/screencheck/screen_check_module.cpp": "the screen check reads the program's state and a window's slot",
    "app/mainwindow/device_menus.cpp": "the main window's device menus: the buses and the cached bases",
    "app/mainwindow/net_list.cpp": "the device list: the active bus's records and the cached bases",
    "app/mainwindow/signature_watch.cpp": "the signature watch: the active device's base and the device search",
    "app/mainwindow/main_window.cpp": "the main window is made with the application object",
    "service/download/firmware_download.cpp": "the download closes and reopens the serial bus",
    "paratools/editor/postab_editor.cpp": "the editor keeps the active device's base for its life",
    "paratools/editor/parameter_editor.cpp": "the editor opens on the program's own setup context",
    "paratools/tree/para_tree_entry.cpp": "a tree entry reads the cached base of its address",
    "scope/window/scope_window_widgets.cpp": "a variable's introduction from the active base outside any call",
    "devicewin/state_windows/state_window_support.cpp": "a poll error is reported once per active base",
    "devicewin/state_windows/device_messages.cpp": "the message file is named by the active base's serial number",
    "devicewin/control_panels/manual_control_window.cpp": "the state windows read again on the active base",
}
PRIVATE_SKIPPED = SKIPPED_DIRS | {"fixtures"}


def private_problem(root):
    found = {}
    for path, text in sources(root, WINDOW_FOLDERS, PRIVATE_SKIPPED):
        headers = PRIVATE_INCLUDE.findall(text)
        if headers:
            found[os.path.relpath(path, root).replace(os.sep, "/")] = headers
    problems = []
    for rel, headers in sorted(found.items()):
        for header in headers:
            # A header's own folder is the code it serves.
            if rel not in PROGRAM_WINDOWS and os.path.dirname(rel) != os.path.dirname(header):
                problems.append(f"{rel}: includes {header} ({PRIVATE_HEADERS[header]}); window code sees it "
                                "through its call")
    problems += [f"{rel} is listed as reaching the whole program but does not; drop it from the list"
                 for rel in sorted(PROGRAM_WINDOWS) if rel not in found]
    print(f"window files reaching the program's internals: {len(found)} ({len(PROGRAM_WINDOWS)} listed)")
    return "\n".join(problems) if problems else None


def context_problem(root):
    found = made_contexts(root)
    problems = [f"{rel}:{number}: {function} makes a call context; take the dispatch's or the caller's"
                for rel, function, number in found if (rel, function) not in MADE_CONTEXTS]
    listed = {(rel, function) for rel, function, _ in found}
    problems += [f"{rel}: {function} is listed as making a call context but makes none; drop it from the list"
                 for rel, function in MADE_CONTEXTS if (rel, function) not in listed]
    print(f"call contexts made outside the dispatch: {len(found)} ({len(MADE_CONTEXTS)} listed)")
    return "\n".join(problems) if problems else None


def main():
    root, result = sys.argv[1], sys.argv[2]
    cases = []
    cases.append(("call context from the dispatch", context_problem(root)))
    cases.append(("program internals not included", private_problem(root)))
    slot = slot_findings(root)
    cases.append(("setup context slot", "setup context carried in untyped user data:\n" + "\n".join(slot) if slot else None))
    for folder in WINDOW_FOLDERS:
        found = findings_in(root, folder)
        counts = {what: sum(1 for w, _ in found if w == what) for what in PATTERNS}
        print(folder + ": " + ", ".join(f"{what} {n}" for what, n in counts.items()))
    for folder in CONVERTED:
        found = findings_in(root, folder)
        problem = None
        if found:
            problem = "converted folder reaches the device past its call context:\n" + "\n".join(f for _, f in found)
        cases.append((folder, problem))
    write_cases(result, "device_door", cases)
    failed = [name for name, problem in cases if problem]
    for name, problem in cases:
        if problem:
            print(problem)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
