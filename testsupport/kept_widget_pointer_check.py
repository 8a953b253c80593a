#!/usr/bin/env python3
"""No widget is kept by a plain pointer: a pointer to a widget that outlives
the call that got it (a member of a class or struct, a variable at namespace
scope, a static local, a container of such pointers) would still point at a
new widget made at the same address after the old one was destroyed. Such
places hold a GwRef, which knows when its widget is gone.

A reference kept the same way is the same fault and is reported too. The
widget classes are GwCore and every class derived from it, in the toolkit or
in a subsystem. A device's parameter base (ParaBase, OnOffBase and their
derived classes) and a setup context (DeviceSetupContext and its derived
classes) are the same case: the user may uncouple the devices, make another
device active or open a setup window again while events run, and a plain
pointer then names what was retired. They are held by a shared or weak
owner, or reached again through the window's call context. The call
context itself (WindowCallContext) and what it hands out for the call (the
device handle WindowDevice, the setup context's view SetupView) are valid for
that call only: a member, a static or a variable at namespace scope that
holds one, by value, pointer or reference, is reported as well. A lambda that
copies a plain pointer to one of them into its captures may outlive the call
as well, so it is reported too (a lambda used within the call captures by
reference). A lambda that captures the call's context by reference and is
kept in a static std::function outlives the call the same way. The few places listed in kept_widget_pointers.txt keep a plain pointer for a
reason given there (the toolkit's own widget store, a structure that lives
only during one call, an owner that is told of the destruction); an entry
that no longer matches a declaration is reported too, so the list stays true.

Usage: kept_widget_pointer_check.py SOURCE_DIR RESULT_XML
"""
import os
import re
import sys

from check_result import write_findings

SKIPPED_DIRS = {"build", "install", "sim", ".git", "fuzz", "fixtures", "testdriver", "kindstest"}
ALLOWED_FILE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "kept_widget_pointers.txt")


def strip_code(src):
    """The source without comments, string and character literals and
    preprocessor lines; line breaks stay where they were."""
    out = []
    i, n = 0, len(src)
    while i < n:
        c = src[i]
        if src.startswith("//", i):
            j = src.find("\n", i)
            i = n if j < 0 else j
            continue
        if src.startswith("/*", i):
            j = src.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append("\n" * src.count("\n", i, j))
            i = j
            continue
        if c == '"' and i > 0 and src[i - 1] == "R":
            m = re.match(r'"([^(\s]*)\(', src[i:])
            if m:
                end = src.find(")" + m.group(1) + '"', i)
                end = n if end < 0 else end + len(m.group(1)) + 2
                out.append('""' + "\n" * src.count("\n", i, end))
                i = end
                continue
        if c in "\"'":
            j = i + 1
            while j < n and src[j] != c and src[j] != "\n":
                j += 2 if src[j] == "\\" else 1
            out.append(c + c)
            i = j + 1
            continue
        if c == "#" and not src[src.rfind("\n", 0, i) + 1 : i].strip():
            j = i
            while True:
                k = src.find("\n", j)
                if k < 0:
                    k = n
                    break
                if src[k - 1] == "\\":
                    j = k + 1
                    continue
                break
            i = k
            continue
        out.append(c)
        i += 1
    return "".join(out)


def without_parentheses(text):
    """The text with every parenthesised part taken out: parameters of
    functions and of function types are no kept pointers."""
    out, depth = [], 0
    for c in text:
        if c == "(":
            depth += 1
        elif c == ")":
            depth = max(depth - 1, 0)
        elif depth == 0:
            out.append(c)
    return "".join(out)


def declarator(statement):
    """The statement up to its initialiser: the first "=" outside
    parentheses (a default argument is no initialiser)."""
    depth = 0
    for i, c in enumerate(statement):
        if c == "(":
            depth += 1
        elif c == ")":
            depth -= 1
        elif c == "=" and depth == 0 and statement[i + 1 : i + 2] != "=" and \
                not re.search(r"(?:[=!<>+\-*/%&|^]|\boperator\s*)$", statement[:i]):
            return statement[:i]
    return statement


def widget_classes(source_dir):
    """GwCore and every class derived from it, in the toolkit or elsewhere
    (a dialog or container class of a subsystem is a widget too)."""
    return derived_classes(source_dir, {"GwCore"})


DEVICE_ROOTS = {"ParaBase", "OnOffBase", "DeviceSetupContext", "SetupLayout"}
# What a window's call context hands out for the length of the call, and the
# context itself: kept by value as much as by pointer or reference.
CALL_HANDLES = {"WindowCallContext", "WindowDevice", "SetupView"}


def derived_classes(source_dir, roots):
    """The classes in `roots` and every class derived from one of them."""
    bases = {}
    pattern = re.compile(r"\b(?:class|struct)\s+(\w+)\s*(?:final\s*)?:\s*((?:public|protected|private)?\s*[\w:]+"
                         r"(?:\s*,\s*(?:public|protected|private)?\s*[\w:]+)*)\s*\{")
    for path in source_files(source_dir):
        with open(os.path.join(source_dir, path), encoding="utf-8", errors="replace") as f:
            for m in pattern.finditer(strip_code(f.read())):
                parents = {p.split("::")[-1] for p in re.findall(r"[\w:]+", m.group(2))}
                bases.setdefault(m.group(1), set()).update(parents - {"public", "protected", "private"})
    widgets = set(roots)
    grown = True
    while grown:
        grown = False
        for cls, parents in bases.items():
            if cls not in widgets and parents & widgets:
                widgets.add(cls)
                grown = True
    return widgets


class Scanner:
    """Walks the braces of one file and reports declarations that keep a
    widget pointer, each as (line, scope, name, declaration)."""

    def __init__(self, widgets, by_value=False):
        names = "|".join(sorted(widgets, key=len, reverse=True))
        kept = r"(?:\*|&(?!&))?\s*\w" if by_value else r"(?:\*|&(?!&))"
        self._pointer = re.compile(r"\b(?:" + names + r")\b\s*(?:const\s*)?" + kept)

    def scan(self, text):
        found = []
        stack = []  # (kind, name): kind is "ns", "class", "code" or "init"
        statement, line, start_line = "", 1, 1
        for c in text:
            if c == "\n":
                line += 1
            if c == "{":
                head = statement.strip()
                kind, name = self._opening(head, stack)
                if kind == "init":
                    self._check(head, stack, start_line, found)
                stack.append((kind, name))
                statement, start_line = "", line
            elif c == "}":
                if stack:
                    stack.pop()
                statement, start_line = "", line
            elif c == ";":
                self._check(statement.strip(), stack, start_line, found)
                statement, start_line = "", line
            else:
                if not statement.strip():
                    start_line = line
                statement += c
        return found

    @staticmethod
    def _opening(head, stack):
        outer = stack[-1][0] if stack else "ns"
        if outer in ("code", "init"):
            m = re.search(r"\b(?:struct|class|union)\s+(\w+)[^;()]*$", head)
            if m:
                return "class", m.group(1)
            # A static local with a brace initialiser.
            if re.match(r"(?:static|thread_local)\b[^()]*$", head):
                return "init", ""
            return "code", ""
        if re.search(r"\bnamespace\b[^;]*$", head) or re.search(r'\bextern\s*""$', head):
            return "ns", ""
        if re.search(r"\benum\b", head):
            return "code", ""
        m = re.search(r"\b(?:struct|class|union)\s+((?:\w+::)*\w+)(?:\s+final)?\s*(?::(?!:)[^;(){}]*)?$", head)
        if m:
            return "class", m.group(1).split("::")[-1]
        if re.search(r"\b(?:struct|class|union)\s*$", head):
            return "class", ""
        # A brace initialiser of a variable at namespace or class scope, or
        # the body of a function.
        if re.search(r"\)\s*(?:const|override|final|noexcept|mutable|->\s*[\w:<>*& ]+|\s)*$", head) or \
                re.search(r"\)\s*:\s*.*$", head):
            return "code", ""
        if re.search(r"=\s*$", head) or re.search(r"(?:[\w>]\s+|[*&]\s*)\w+\s*$", head):
            return "init", ""
        return "code", ""

    def _check(self, statement, stack, line, found):
        kind = stack[-1][0] if stack else "ns"
        statement = " ".join(statement.split())
        if kind in ("code", "init"):
            if not re.match(r"(?:static|thread_local)\b", statement):
                return
        elif kind not in ("ns", "class"):
            return
        statement = re.sub(r"^(?:public|private|protected)\s*:\s*", "", statement)
        if re.match(r"(?:using|typedef|friend|return|template)\b", statement):
            return
        head = declarator(statement)
        bare = without_parentheses(head)
        if ")" in head and re.fullmatch(r"\s*(?:const|override|final|noexcept|volatile|&|\s)*", head.rsplit(")", 1)[1]):
            # A function declaration: its return value is no kept pointer.
            return
        if not self._pointer.search(bare):
            return
        names = re.findall(r"(\w+)\s*(?:\[[^\]]*\])?\s*$", bare.strip())
        name = names[0] if names else "?"
        scope = "::".join(n for k, n in stack if k == "class" and n)
        found.append((line, scope, name, statement[:140]))


def captured_device_pointers(text, devices):
    """Lambdas that copy a plain pointer to a device object into their
    captures, each as (line, "lambda", name, text): the name is one the file
    declares as a plain pointer to a device class."""
    names = "|".join(sorted(devices, key=len, reverse=True))
    declared = set(re.findall(r"\b(?:" + names + r")\b\s*(?:const\s*)?\*\s*(?:const\s*)?(\w+)", text))
    found = []
    for m in re.finditer(r"\[([^\[\]{};]*)\]\s*(?:\([^(){};]*\)\s*)?(?:mutable\s*)?\{", text):
        for capture in m.group(1).split(","):
            capture = capture.strip()
            if capture.startswith("&") or capture in ("", "=", "this", "*this"):
                continue
            name = capture.split("=")[-1].strip()
            if name in declared:
                line = text.count("\n", 0, m.start()) + 1
                found.append((line, "lambda", capture.split("=")[0].strip(), " ".join(text[m.start():m.end()].split())[:140]))
    return found


def captured_calls_in_statics(text):
    """Lambdas kept in a static std::function that capture a callback's
    context (`call`) by reference, each as (line, "static", name, text): the
    static outlives the call, and the lambda would reach a context that is
    gone. The language has no type that refuses a capture by reference, so
    the check does."""
    found = []
    statics = re.findall(r"\bstatic\s+(?:const\s+)?std::function\s*<[^;{}]*?>\s+(\w+)", text)
    for name in dict.fromkeys(statics):
        lambda_at = re.compile(r"\b" + name + r"\s*(?:=|\{|\()\s*\[([^\[\]{};]*)\]\s*(?:\([^(){};]*\)\s*)?"
                               r"(?:mutable\s*)?(?:->\s*[\w:<>]+\s*)?\{")
        for m in lambda_at.finditer(text):
            captures = [c.strip() for c in m.group(1).split(",")]
            depth, end = 0, m.end() - 1
            for end in range(m.end() - 1, len(text)):
                depth += {"{": 1, "}": -1}.get(text[end], 0)
                if depth == 0:
                    break
            body = text[m.end():end]
            if "&call" in captures or ("&" in captures and re.search(r"\bcall\b", body)):
                line = text.count("\n", 0, m.start()) + 1
                found.append((line, "static", name, " ".join(text[m.start():m.end()].split())[:140]))
    return found


STATIC_CALL_SELF_TEST = """
int A(WindowCallContext& call) { static std::function<int()> again; again = [&call] { return 1; }; return 1; }
int B(WindowCallContext& call) { static std::function<int()> later = [&] { return call.Wait(1) ? 1 : 0; }; return 1; }
int C(WindowCallContext& call) { static std::function<int()> fine = [] { return 1; }; return call.Wait(1); }
"""
STATIC_CALL_SELF_EXPECTED = ["static::again", "static::later"]


def source_files(source_dir):
    for root, dirs, files in os.walk(source_dir):
        rel = os.path.relpath(root, source_dir)
        dirs[:] = sorted(d for d in dirs if d not in SKIPPED_DIRS and not d.startswith("tests"))
        if rel == ".":
            dirs[:] = [d for d in dirs if not d.startswith(".")]
        for name in sorted(files):
            if name.endswith((".h", ".cpp")):
                yield os.path.normpath(os.path.join(rel, name))


def allowed_entries():
    """(path, scope::name) -> reason, from the list beside this script."""
    entries = {}
    with open(ALLOWED_FILE, encoding="utf-8") as f:
        for raw in f:
            line = raw.strip()
            if not line or line.startswith("#"):
                continue
            where, _, reason = line.partition(" -- ")
            path, _, key = where.strip().partition(" ")
            entries[(path, key.strip())] = reason.strip()
    return entries


SELF_TEST = """
namespace {
struct Kept { GwCore* window = nullptr; GwRef<> ok; GwEdit* braced_{nullptr}; GwCore& owner_; };
GwCore* g_last;
int Use(GwCore* parameter) { GwCore* local = parameter; static GwEdit* remembered; return local != nullptr; }
void Keep() { static GwTree* const tree{nullptr}; static int count{0}; for (GwCore& w : All()) w.show(); }
std::vector<GwCore*> g_list;
std::function<void(GwCore* main)> g_action;
}
GwCore* Find(const char* name);
GwCore& Main();
class Holder : public Base {
    std::map<int, GwCore*> byNumber_;
    void Set(GwCore* w) { GwCore* p = w; }
    Holder& operator=(const Holder&) = delete;
    GwCore& operator=(GwCore&&) = delete;
};
"""
SELF_EXPECTED = ["Kept::window", "Kept::braced_", "Kept::owner_", "::g_last", "::remembered", "::tree",
                 "::g_list", "Holder::byNumber_"]


DEVICE_SELF_TEST = """
struct Window { ParaBase* base_ = nullptr; std::shared_ptr<DeviceSetupContext> context_; OnOffBase& copy_; };
static DeviceSetupContext* g_context;
void Use(ParaBase* base, DeviceSetupContext* context) {
    ParaBase* local = base;
    Later([base] { base->Read(); });
    Now([&] { local->Read(); });
    AtOnce([&context, n = 1] { context->Read(); });
    Later([copy = local, this] { copy->Read(); });
}
"""
DEVICE_SELF_EXPECTED = ["Window::base_", "Window::copy_", "::g_context", "lambda::base", "lambda::copy"]


HANDLE_SELF_TEST = """
struct Walk { WindowCallContext* Call; const WindowCallContext& call_; WindowDevice device_; int n = 0; };
static SetupView g_view;
class Door {
    WindowDevice Device() const;
    explicit Door(WindowCallContext& call) : n_(0) {}
    Door(const Door&) = delete;
    WindowDevice::BeyondWindow beyond_;
    std::shared_ptr<DeviceSetupContext> owner_;
};
int Use(WindowCallContext& call) { WindowDevice device = call.Device(); static SetupView kept; return 1; }
"""
HANDLE_SELF_EXPECTED = ["Walk::Call", "Walk::call_", "Walk::device_", "::g_view", "::kept"]


def self_test(scanner, devices=None, handles=None):
    got = [f"{scope}::{name}" for _, scope, name, _ in scanner.scan(strip_code(SELF_TEST))]
    findings = [] if got == SELF_EXPECTED else [f"scanner self-test: expected {SELF_EXPECTED}, found {got}"]
    if devices is not None:
        text = strip_code(DEVICE_SELF_TEST)
        got = [f"{scope}::{name}" for _, scope, name, _ in devices.scan(text)]
        got += [f"{scope}::{name}" for _, scope, name, _ in captured_device_pointers(text, DEVICE_ROOTS)]
        if got != DEVICE_SELF_EXPECTED:
            findings.append(f"device scanner self-test: expected {DEVICE_SELF_EXPECTED}, found {got}")
    if handles is not None:
        got = [f"{scope}::{name}" for _, scope, name, _ in handles.scan(strip_code(HANDLE_SELF_TEST))]
        if got != HANDLE_SELF_EXPECTED:
            findings.append(f"handle scanner self-test: expected {HANDLE_SELF_EXPECTED}, found {got}")
        got = [f"{scope}::{name}" for _, scope, name, _ in captured_calls_in_statics(strip_code(STATIC_CALL_SELF_TEST))]
        if got != STATIC_CALL_SELF_EXPECTED:
            findings.append(f"static call scanner self-test: expected {STATIC_CALL_SELF_EXPECTED}, found {got}")
    return findings


def findings_in(source_dir):
    scanner = Scanner(widget_classes(source_dir))
    device_classes = derived_classes(source_dir, DEVICE_ROOTS)
    devices = Scanner(device_classes)
    handles = Scanner(CALL_HANDLES, by_value=True)
    findings = self_test(scanner, devices, handles)
    allowed = allowed_entries()
    used = set()
    for path in source_files(source_dir):
        with open(os.path.join(source_dir, path), encoding="utf-8", errors="replace") as f:
            text = strip_code(f.read())
        kept = [("a widget", found) for found in scanner.scan(text)]
        kept += [("a device object", found) for found in devices.scan(text)]
        kept += [("a device object", found) for found in captured_device_pointers(text, device_classes)]
        kept += [("a call's context or handle", found) for found in handles.scan(text)]
        kept += [("a call's context", found) for found in captured_calls_in_statics(text)]
        for what, (line, scope, name, statement) in kept:
            key = (path, f"{scope}::{name}")
            if key in allowed:
                used.add(key)
            else:
                findings.append(f"{path}:{line}: {what} kept by a plain pointer ({scope}::{name}): {statement}")
    for key in sorted(set(allowed) - used):
        findings.append(f"{ALLOWED_FILE}: {key[0]} {key[1]} matches no declaration any more")
    return findings


def main():
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    source_dir, result_xml = sys.argv[1:3]
    findings = findings_in(source_dir)
    for finding in findings:
        print(finding)
    write_findings(result_xml, "KeptWidgetPointers", "NoWidgetIsKeptByAPlainPointer", findings)
    return 1 if findings else 0


if __name__ == "__main__":
    sys.exit(main())
