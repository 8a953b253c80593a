// A definition text written from fuzz input, with the definitions it stands
// for: the fuzz targets of the window loader read it and require exactly the
// windows written, each with its kind, name, attributes, bindings and
// children, and that a window loaded by a name is the last one written under
// that very name (one differing in letter case is another window) with the
// children written.
//
// The writer takes its choices from the input: kinds (in any letter case),
// names and values as words or as strings with escapes, statements ended by
// ';', by a line end or by a comment, blank lines and comment lines between.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "testsupport/fuzz_input.h"
#include "toolkit/core/gw_core.h"
#include "toolkit/core/gw_definition.h"
#include "toolkit/core/gw_kind.h"
#include "toolkit/core/gw_rcmgr.h"

namespace gwfuzz {

inline void RequireWritten(bool condition) {
    if (!condition) std::abort();
}

struct WrittenText {
    std::string text;
    std::vector<GwDefinition> windows;
};

class DefinitionWriter {
public:
    // `frames` are the kinds a window may have, `widgets` those of the
    // widgets inside.
    DefinitionWriter(const uint8_t* data, size_t size, std::vector<GwKind> frames, std::vector<GwKind> widgets)
        : in_(data, size), frames_(std::move(frames)), widgets_(std::move(widgets)) {}

    WrittenText Write() {
        WrittenText out;
        const int windows = 1 + Pick(4);
        for (int i = 0; i < windows; ++i) {
            Between(out.text);
            out.windows.push_back(Widget(out.text, frames_[Pick(frames_.size())], 0));
        }
        return out;
    }

private:
    size_t Pick(size_t count) { return in_.Next() % count; }

    // Blank and comment lines that may stand between statements.
    void Between(std::string& text) {
        switch (Pick(4)) {
            case 1:
                text += "\n";
                break;
            case 2:
                text += "  # a note { } = \" ,\n";
                break;
            default:
                break;
        }
    }

    void End(std::string& text) {
        switch (Pick(3)) {
            case 0:
                text += ";\n";
                break;
            case 1:
                text += "   # the end\n";
                break;
            default:
                text += "\n";
                break;
        }
    }

    // A word where the text allows one and the input asks for it, else a
    // string with the escapes it needs.
    void Put(std::string& text, const std::string& value) {
        const bool word =
            !value.empty() && value[0] != '#' && value.find_first_of(" \t\r\n{}=,;\"") == std::string::npos;
        if (word && Pick(2) == 0) {
            text += value;
            return;
        }
        text += '"';
        for (char c : value) {
            if (c == '"' || c == '\\') {
                text += '\\';
                text += c;
            } else if (c == '\n') {
                text += "\\n";
            } else if (c == '\t') {
                text += "\\t";
            } else {
                text += c;
            }
        }
        text += '"';
    }

    std::string Name() {
        static const char* const kNames[] = {"Main", "MAIN", "Dialog_1", "Two words", "a=b;c", "say \"hi\"", "B\\x"};
        return kNames[Pick(std::size(kNames))];
    }

    std::string Value() {
        static const char* const kValues[] = {
            "12", "", "a b", "x\"y", "..\\TMP", "#ff0000", "line\none", "tab\there", "{ }", "-3.5"};
        return kValues[Pick(std::size(kValues))];
    }

    std::string KindWord(GwKind kind) {
        std::string word = GwKindName(kind);
        if (Pick(3) == 0) {
            for (char& c : word) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
        return word;
    }

    GwDefinition Widget(std::string& text, GwKind kind, int depth) {
        GwDefinition def;
        def.kind = kind;
        def.name = Name();
        text += std::string(static_cast<size_t>(depth) * 2, ' ') + KindWord(kind) + " ";
        Put(text, def.name);
        text += " {";
        if (Pick(4) == 0) {
            // An empty block on one line.
            text += " }";
            End(text);
            return def;
        }
        text += "\n";
        const int members = static_cast<int>(Pick(5));
        for (int m = 0; m < members; ++m) {
            Between(text);
            text += std::string(static_cast<size_t>(depth) * 2 + 2, ' ');
            switch (Pick(depth < 3 ? 3 : 2)) {
                case 0: {
                    static const char* const kAttributes[] = {
                        "text", "text.49", "title", "column", "user_data", "rect"};
                    GwAttribute a;
                    a.name = kAttributes[Pick(std::size(kAttributes))];
                    text += a.name + (Pick(2) == 0 ? " = " : "=");
                    const int values = 1 + static_cast<int>(Pick(3));
                    for (int v = 0; v < values; ++v) {
                        if (v > 0) text += Pick(2) == 0 ? ", " : ",";
                        a.values.push_back(Value());
                        Put(text, a.values.back());
                    }
                    def.attributes.push_back(std::move(a));
                    End(text);
                    break;
                }
                case 1: {
                    static const char* const kEvents[] = {"activate", "create", "close"};
                    static const char* const kCallbacks[] = {"CB_Save", "CB_Close_1"};
                    GwBindingDef b;
                    b.event = kEvents[Pick(std::size(kEvents))];
                    b.callback = kCallbacks[Pick(std::size(kCallbacks))];
                    text += "on ";
                    Put(text, b.event);
                    text += " = " + b.callback;
                    if (Pick(2) == 0) {
                        b.has_user_data = true;
                        b.user_data = Value();
                        text += " ";
                        Put(text, b.user_data);
                    }
                    def.bindings.push_back(std::move(b));
                    End(text);
                    break;
                }
                default:
                    text.erase(text.size() - static_cast<size_t>(depth) * 2 - 2);
                    def.children.push_back(Widget(text, widgets_[Pick(widgets_.size())], depth + 1));
                    break;
            }
        }
        text += std::string(static_cast<size_t>(depth) * 2, ' ') + "}";
        End(text);
        return def;
    }

    testsupport::FuzzInput in_;
    std::vector<GwKind> frames_;
    std::vector<GwKind> widgets_;
};

inline bool SameWritten(const GwDefinition& read, const GwDefinition& written) {
    if (read.kind != written.kind || read.name != written.name) return false;
    if (read.attributes.size() != written.attributes.size() || read.bindings.size() != written.bindings.size() ||
        read.children.size() != written.children.size())
        return false;
    for (size_t i = 0; i < read.attributes.size(); ++i) {
        if (read.attributes[i].name != written.attributes[i].name ||
            read.attributes[i].values != written.attributes[i].values)
            return false;
    }
    for (size_t i = 0; i < read.bindings.size(); ++i) {
        const GwBindingDef& x = read.bindings[i];
        const GwBindingDef& y = written.bindings[i];
        if (x.event != y.event || x.callback != y.callback || x.has_user_data != y.has_user_data ||
            x.user_data != y.user_data)
            return false;
    }
    for (size_t i = 0; i < read.children.size(); ++i) {
        if (!SameWritten(read.children[i], written.children[i])) return false;
    }
    return true;
}

// The loaded widget is the one written: its name and kind, and its
// children's in order. Widgets that make parts of their own (a spreadsheet's
// cell editor, a docking container's regions) name them "Gw..."; no written
// name starts so.
inline void RequireLoadedAsWritten(const GwCore& w, const GwDefinition& written) {
    RequireWritten(w.definition_name() == written.name);
    RequireWritten(w.kind() == written.kind);
    std::vector<const GwCore*> children;
    for (const GwCore* child : w.children()) {
        if (child->definition_name().rfind("Gw", 0) != 0) children.push_back(child);
    }
    RequireWritten(children.size() == written.children.size());
    for (size_t i = 0; i < written.children.size(); ++i) RequireLoadedAsWritten(*children[i], written.children[i]);
}

// Reads the written text and requires what was written; loads each name
// written and requires the last window written under it.
inline void RequireReadAsWritten(const WrittenText& written, int language) {
    const GwParseResult parsed = GwParseDefinitions(written.text, "written.cgw");
    RequireWritten(parsed.ok);
    RequireWritten(parsed.file.windows.size() == written.windows.size());
    for (size_t i = 0; i < written.windows.size(); ++i)
        RequireWritten(SameWritten(*parsed.file.windows[i], written.windows[i]));

    RequireWritten(GwRcMgr::use_text(written.text, "written.cgw"));
    GwRcMgr::set_language(language);
    for (const GwDefinition& window : written.windows) {
        const GwDefinition* last = nullptr;
        for (const GwDefinition& other : written.windows) {
            if (other.name == window.name) last = &other;
        }
        GwCore* w = GwRcMgr::load(nullptr, window.name.c_str(), 1);
        RequireWritten(w != nullptr);
        RequireLoadedAsWritten(*w, *last);
        w->destroy();
    }
    GwRcMgr::reset();
}

}  // namespace gwfuzz
