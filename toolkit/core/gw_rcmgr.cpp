/*
 * Keeps process-wide resources in one static Resources: window definitions, named values, bitmap
 * sizes, registered callback functions, the files used and the language. use and use_text parse a
 * definition file, reusing a kept parse when the text is unchanged, and merge its windows, values
 * and bitmaps into the store; a later definition replaces an earlier one of the same name.
 * use_func_desc registers function tables. load then builds a named window recursively and binds
 * each node's "on" lines to the registered functions, so tables must be registered before load for
 * bindings to resolve. reset clears the store but not the kept parses.
 */
#include "toolkit/core/gw_rcmgr.h"

#include <cstdlib>
#include <map>
#include <memory>

#include "platform/base/log_sink.h"
#include "platform/base/reset_hooks.h"
#include "platform/files/paths.h"
#include "platform/files/text_file.h"
#include "toolkit/core/gw_core.h"
#include "toolkit/core/gw_widget_store.h"

namespace {

struct NoCaseLess {
    // Compares character by character after tolower, then puts the shorter string first; bitmap
    // names such as "Logo" and "LOGO" are therefore one key.
    bool operator()(const std::string& a, const std::string& b) const {
        size_t n = std::min(a.size(), b.size());
        for (size_t i = 0; i < n; ++i) {
            int ca = std::tolower(static_cast<unsigned char>(a[i]));
            int cb = std::tolower(static_cast<unsigned char>(b[i]));
            if (ca != cb) return ca < cb;
        }
        return a.size() < b.size();
    }
};

struct Resources {
    std::map<std::string, std::shared_ptr<const GwDefinition>> windows;
    std::map<std::string, std::string> values;
    // The only map here that ignores case; window, value and function names match exactly.
    std::map<std::string, GwBitmapSize, NoCaseLess> bitmaps;
    std::map<std::string, GwCallback> functions;
    std::vector<std::string> used_files;
    int language = 0;
    // Holds the environment's text so that the pointer value() returns from it stays valid until
    // the next such call.
    std::string environment_test_tool;
};

Resources& Res() {
    static Resources res;
    return res;
}

// The hook runs reset, which clears Res() but leaves the kept parses and the environment copy.
platform::ResetHook ResetState([] { GwRcMgr::reset(); });

// A definition file's text and what its parse gave. The definitions are
// shared and never change, so a file used again with the same text (each
// test of a test process starts the program's windows anew) takes the kept
// parse instead of parsing its text again. Kept across resets.
struct KeptParse {
    std::string text;
    GwParseResult parsed;
};

const GwParseResult& ParseOrKept(const std::string& text, const std::string& path) {
    static std::map<std::string, KeptParse> kept_by_path;
    KeptParse& kept = kept_by_path[path];
    // Reparses when the path's last parse failed or its text changed. A failed parse stores an
    // empty text, so the next call for that path parses again.
    if (!kept.parsed.ok || kept.text != text) {
        kept.parsed = GwParseDefinitions(text, path);
        kept.text = kept.parsed.ok ? text : std::string();
    }
    return kept.parsed;
}

// A file named relative to a definition file, in the definition file's
// directory; an absolute name stays as it is.
std::string BesideFile(const std::string& definition_path, const std::string& name) {
    // A name is absolute when it starts with a slash or backslash, or has a drive colon at index
    // 1; for example, "dlg/main.def" with "logo.bmp" gives "dlg/logo.bmp".
    bool absolute = name[0] == '/' || name[0] == '\\' || (name.size() > 1 && name[1] == ':');
    size_t slash = definition_path.find_last_of("/\\");
    if (absolute || slash == std::string::npos) return name;
    return definition_path.substr(0, slash + 1) + name;
}

// Kinds whose classes live in the libraries beside the core, by kind.
const char* KindLibrary(GwKind kind) {
    switch (kind) {
        case GwMENUITEM_CLASS:
        case GwTOGGLEITEM_CLASS:
        case GwTOOL_CLASS:
            return "menus";
        case GwTREE_CLASS:
            return "tree";
        case GwSPREADSHEET_CLASS:
            return "spreadsheet";
        case GwTABBOOK_CLASS:
        case GwDOCKINGCONTAINER_CLASS:
        case GwDOCKINGFRAME_CLASS:
        case GwDOCKINGREGION_CLASS:
            return "docking";
        case GwDRAWING_CLASS:
            return "draw";
        case GwOLECONTROL_CLASS:
            return "hosting";
        default:
            // Null for kinds that the core makes itself.
            return nullptr;
    }
}

}  // namespace

// Binds the definition's "on ..." lines to registered functions; a name that
// no table holds is logged and stays unbound.
void GwApplyBindings(GwCore* widget, const GwDefinition& def) {
    for (const auto& b : def.bindings) {
        GwCallback fn = GwRcMgr::lookup_function(b.callback);
        if (fn == nullptr) {
            platform::LogLine("GwRcMgr::load: callback \"" + b.callback + "\" of \"" + widget->identifier() + "\" (" +
                              def.file + " line " + std::to_string(b.line) + ") is not registered");
            continue;
        }
        // The binding carries user data only when the definition gave some; the callback's name is
        // kept with it.
        GwCore::Binding binding{fn, b.has_user_data ? GwUD(b.user_data) : GwUD(), b.callback, nullptr};
        widget->set_binding(b.event, binding);
    }
}

GwCore* GwRcMgr::instantiate(const GwDefinition& def, const std::shared_ptr<const GwDefinition>& root, GwCore* parent) {
    // A missing library is only logged; GwMakeWidget still makes the widget.
    if (const char* library = KindLibrary(def.kind); library != nullptr && !GwHasKindFactory(def.kind))
        platform::LogLine("GwRcMgr::load: \"" + def.name + "\" (" + def.file + " line " + std::to_string(def.line) +
                          ") is a " + GwKindName(def.kind) + " but the toolkit's " + library +
                          " library is not loaded; it is made as a plain widget");
    GwCore* w = GwMakeWidget(def.kind, def.name, parent);
    // Each widget shares ownership of the root, which keeps its node pointer into the definition
    // tree valid.
    w->definition_ = root;
    w->definition_node_ = &def;
    w->definition_name_ = def.name;
    // The language in effect at load time is stored and applied; a later set_language does not
    // change widgets already made.
    w->language_ = Res().language;
    w->apply_definition(def, Res().language);
    GwApplyBindings(w, def);
    // Children are made depth first, each after its parent's definition and bindings.
    for (const auto& child : def.children) instantiate(child, root, w);
    return w;
}

bool GwRcMgr::use(const char* file) {
    // A null file is read as an empty path.
    std::string path = file != nullptr ? file : "";
    auto text = platform::ReadTextFile(path);
    if (!text) {
        platform::LogLine("GwRcMgr::use: cannot read \"" + path + "\"");
        return false;
    }
    return use_text(*text, path);
}

bool GwRcMgr::use_text(const std::string& text, const std::string& path) {
    const GwParseResult& parsed = ParseOrKept(text, path);
    // A failed parse merges nothing, and its path is not added to used_files.
    if (!parsed.ok) {
        platform::LogLine("GwRcMgr::use: " + path + " line " + std::to_string(parsed.error_line) + ": " + parsed.error);
        return false;
    }
    auto& res = Res();
    for (auto& w : parsed.file.windows) {
        // emplace keeps the old entry on a name clash, so the later definition is assigned
        // explicitly and logged.
        auto [it, inserted] = res.windows.emplace(w->name, w);
        if (!inserted) {
            platform::LogLine("GwRcMgr::use: " + path + " line " + std::to_string(w->line) + ": \"" + w->name +
                              "\" replaces the definition from " + it->second->file);
            it->second = w;
        }
    }
    // Values from a later file overwrite earlier ones without a log line.
    for (auto& [name, value] : parsed.file.values) res.values[name] = value;
    for (auto& [name, size] : parsed.file.bitmaps) {
        GwBitmapSize resolved = size;
        // Bitmap image names are resolved beside the definition file that names them.
        if (!resolved.image.empty()) resolved.image = BesideFile(path, resolved.image);
        res.bitmaps[name] = resolved;
    }
    // Appended on each successful use, so a file used twice is listed twice.
    res.used_files.push_back(path);
    return true;
}

const std::vector<std::string>& GwRcMgr::used_files() { return Res().used_files; }

int GwRcMgr::use_func_desc(const GwFuncDesc* table) {
    if (table == nullptr) return 0;
    int n = 0;
    // The table ends with an entry whose name and fn are both null. A half-null entry, an empty
    // name, or no terminator within kGwMaxTableEntries rejects the whole table with 0 before
    // anything is registered.
    for (;; ++n) {
        if (n >= kGwMaxTableEntries) return 0;
        const GwFuncDesc& e = table[n];
        if (e.name == nullptr && e.fn == nullptr) break;
        if (e.name == nullptr || e.fn == nullptr || e.name[0] == '\0') return 0;
    }
    auto& functions = Res().functions;
    // emplace never overwrites, so a name registered by an earlier table also keeps its first
    // function.
    for (int i = 0; i < n; ++i) functions.emplace(table[i].name, table[i].fn);  // first one wins
    return 1;
}

GwCallback GwRcMgr::lookup_function(const std::string& name) {
    auto& functions = Res().functions;
    auto it = functions.find(name);
    return it != functions.end() ? it->second : nullptr;
}

GwCore* GwRcMgr::load(GwCore* parent, const char* name, int) {
    if (name == nullptr) return nullptr;
    auto& res = Res();
    auto it = res.windows.find(name);
    if (it == res.windows.end()) return nullptr;
    // A parent that is not live, or is disconnected, is dropped, and the window is made without
    // one.
    if (parent != nullptr && !is_valid_child(parent)) parent = nullptr;
    std::shared_ptr<const GwDefinition> root = it->second;
    GwCore* w = instantiate(*root, root, parent);
    // A loaded window waits hidden until the program shows it, so no
    // create callback runs inside load.
    w->shown_ = false;
    GwAnnounceCreatedWidgets();
    return w;
}

bool GwRcMgr::exists(const char* name) { return name != nullptr && Res().windows.count(name) != 0; }

bool GwRcMgr::is_valid_child(const GwCore* widget) {
    // Valid means still held live by the widget store and not flagged by disconnect_frame.
    return widget != nullptr && GwWidgetStore::Get().IsLive(widget) && !widget->disconnected_;
}

bool GwRcMgr::is_valid_child(const GwCore* parent, const GwCore* widget) {
    // Both widgets must be valid, and the widget must lie below the parent.
    return is_valid_child(widget) && is_valid_child(parent) && widget->is_descendant_of(parent);
}

void GwRcMgr::disconnect_frame(GwCore* frame) {
    // Only sets the flag; the frame stays live but no longer passes is_valid_child, so load will
    // not use it as a parent.
    if (frame != nullptr && GwWidgetStore::Get().IsLive(frame)) frame->disconnected_ = true;
}

void GwRcMgr::set_language(int language) { Res().language = language; }

int GwRcMgr::language() { return Res().language; }

const char* GwRcMgr::value(const char* name) {
    if (name == nullptr) return nullptr;
    auto& values = Res().values;
    auto it = values.find(name);
    if (it != values.end()) return it->second.c_str();
    // The test module's name comes from the environment, so it is known
    // before any definition file is read.
    if (std::string(name) == kGwTestToolValue) {
        const char* env = std::getenv(kGwTestToolVariable);
        if (env == nullptr) return nullptr;
        Res().environment_test_tool = env;
        return Res().environment_test_tool.c_str();
    }
    return nullptr;
}

bool GwRcMgr::font(const std::string& name, GwFontInfo* font) {
    if (name.empty()) return false;
    const char* stored = value(name.c_str());
    std::string text = stored != nullptr ? stored : name;
    GwFontInfo out;
    size_t comma = text.find(',');
    if (comma != std::string::npos) {
        // "Sans,12" gives face "Sans" and 12 points; a size outside 1 to 999 keeps the default
        // points but still cuts the text at the comma.
        int read = std::atoi(text.c_str() + comma + 1);
        if (read > 0 && read < 1000) out.points = read;
        text.erase(comma);
    }
    out.face = text;
    if (font != nullptr) *font = out;
    // The result is filled even for a name with no stored value, which then serves as the face
    // itself; the return value says whether a stored value was found.
    return stored != nullptr;
}

std::string GwRcMgr::bitmap_image(const std::string& name) {
    GwBitmapSize size;
    // Empty both for an unknown name and for a bitmap without an image.
    return bitmap_size(name, &size) ? size.image : std::string();
}

std::vector<std::string> GwRcMgr::bitmap_names() {
    std::vector<std::string> names;
    for (const auto& entry : Res().bitmaps) names.push_back(entry.first);
    return names;
}

void GwRcMgr::add_bitmap(const std::string& name, int width, int height) {
    // Replaces any existing entry and leaves it without an image.
    Res().bitmaps[name] = {width, height, std::string()};
}

bool GwRcMgr::bitmap_size(const std::string& name, GwBitmapSize* size) {
    auto& bitmaps = Res().bitmaps;
    auto it = bitmaps.find(name);
    if (it == bitmaps.end()) return false;
    if (size != nullptr) *size = it->second;
    return true;
}

GwCallback GwRcMgr::lookup_callback(const GwCore* widget, GwCallbackType type) {
    // A widget that is not valid has no callback and gets none set.
    return is_valid_child(widget) ? widget->lookup_callback(type) : nullptr;
}

void GwRcMgr::set_callback(GwCore* widget, GwCallbackType type, GwCallback fn) {
    if (is_valid_child(widget)) widget->set_callback(type, fn);
}

void GwRcMgr::reset() {
    // Registered functions are cleared too, so tables must be registered again after a reset.
    auto& res = Res();
    res.windows.clear();
    res.values.clear();
    res.bitmaps.clear();
    res.functions.clear();
    res.used_files.clear();
    res.language = 0;
}
