// What the fuzz targets of the window loader require of the definition
// reader: the same text read twice gives the same result, down to every
// attribute, binding and line.
#pragma once

#include <cstdlib>
#include <string_view>

#include "toolkit/core/gw_core.h"
#include "toolkit/core/gw_definition.h"

namespace gwfuzz {

inline void Require(bool condition) {
    if (!condition) std::abort();
}

inline bool SameDefinition(const GwDefinition& a, const GwDefinition& b) {
    if (a.kind != b.kind || a.name != b.name || a.file != b.file || a.line != b.line) return false;
    if (a.attributes.size() != b.attributes.size() || a.bindings.size() != b.bindings.size() ||
        a.children.size() != b.children.size())
        return false;
    for (size_t i = 0; i < a.attributes.size(); ++i) {
        const GwAttribute& x = a.attributes[i];
        const GwAttribute& y = b.attributes[i];
        if (x.name != y.name || x.values != y.values || x.line != y.line) return false;
    }
    for (size_t i = 0; i < a.bindings.size(); ++i) {
        const GwBindingDef& x = a.bindings[i];
        const GwBindingDef& y = b.bindings[i];
        if (x.event != y.event || x.callback != y.callback || x.has_user_data != y.has_user_data ||
            x.user_data != y.user_data || x.line != y.line)
            return false;
    }
    for (size_t i = 0; i < a.children.size(); ++i) {
        if (!SameDefinition(a.children[i], b.children[i])) return false;
    }
    return true;
}

// Parses `text` twice and requires the same outcome; returns the first.
inline GwParseResult ParseTwice(std::string_view text) {
    GwParseResult first = GwParseDefinitions(text, "fuzz.cgw");
    const GwParseResult second = GwParseDefinitions(text, "fuzz.cgw");
    Require(first.ok == second.ok && first.error_line == second.error_line && first.error == second.error);
    Require(first.file.windows.size() == second.file.windows.size());
    for (size_t i = 0; i < first.file.windows.size(); ++i)
        Require(SameDefinition(*first.file.windows[i], *second.file.windows[i]));
    Require(first.file.values == second.file.values);
    Require(first.file.bitmaps.size() == second.file.bitmaps.size());
    for (size_t i = 0; i < first.file.bitmaps.size(); ++i) {
        const auto& [name, size] = first.file.bitmaps[i];
        const auto& [otherName, otherSize] = second.file.bitmaps[i];
        Require(name == otherName && size.width == otherSize.width && size.height == otherSize.height &&
                size.image == otherSize.image);
    }
    return first;
}

// A window loaded by a name is the definition of that name.
inline void RequireNamed(const GwCore& window, const std::string& name) { Require(window.definition_name() == name); }

}  // namespace gwfuzz
