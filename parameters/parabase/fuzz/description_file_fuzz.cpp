// Fuzz target of the description profile. Any bytes open without a crash and
// every lookup answers a text where one is promised. The same bytes also
// write a description file (sections present or not, keys and values from a
// few of each, LF or CR LF line ends, comment and blank lines between),
// whose lookups must answer what was written: a key's description or null,
// the menu and scope texts or the key itself, a value text through the
// dispatcher (the device class's section first, the option's section before
// the plain one) or the text itself, a bit's explanation, the parameter that
// explains it, or the text naming the bit. Names are found regardless of
// letter case; blanks in a value text's names do not count.
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "parameters/parabase/fuzz/fuzz_work_dir.h"
#include "parameters/parabase/para_description_file.h"
#include "testsupport/fuzz_input.h"
#include "toolkit/profile/gw_profile.h"

namespace {

// Names looked up per input at most, to keep one run short.
constexpr size_t kMaxNames = 64;

void Require(bool condition) {
    if (!condition) std::abort();
}

std::vector<std::string> NamesOf(const std::string& path) {
    std::vector<std::string> names = {"", "P001", "MODE", "STAT"};
    GwProfile profile(path);
    for (int s = 0; s < profile.section_count() && names.size() < kMaxNames; ++s) {
        profile.select_section(s);
        names.push_back(profile.current_section());
        for (int k = 0; k < profile.key_count() && names.size() < kMaxNames; ++k) {
            names.push_back(profile.key(k));
            names.push_back(profile.value(k));
        }
    }
    return names;
}

// Whatever the bytes, the lookups that promise a text give one.
void CheckAnyBytes(const std::string& path) {
    ParaDescriptionFile file(path.c_str());
    for (const std::string& name : NamesOf(path)) {
        const char* n = name.c_str();
        file.GetDescription(n);
        Require(file.GetParaMenuText(n) != nullptr);
        Require(file.GetScopeEntryIntroduction(n) != nullptr);
        Require(file.TranslateValueText(n, n, 0, 5) != nullptr);
        Require(file.TranslateValueText(n, n, 'A', -1) != nullptr);
        int explaining = 0;
        for (int bit : {0, 4}) {
            const char* text = file.GetBitExplorerText(403, n, bit, &explaining, 0, 5);
            Require(text != nullptr || explaining != 0 || file.FindBitExplorerText(n, bit, 0, 5) == nullptr);
            Require(file.GetBitExplorerTextForValue(5, n, n, 403, n, bit, 1) != nullptr);
        }
    }
}

using Section = std::map<std::string, std::string>;  // upper-case key -> value

class DescriptionWriter {
public:
    explicit DescriptionWriter(testsupport::FuzzInput& in) : in_(in), crlf_((in.Next() & 1) != 0) {}

    // Writes a section whose keys, each present or not, come from `keys`;
    // returns what it holds.
    Section Write(const std::string& name, const std::vector<std::string>& keys,
                  const std::vector<std::string>& values) {
        Section section;
        if (in_.Next() % 5 == 0) return section;
        Filler();
        Line("[" + name + "]");
        for (const std::string& key : keys) {
            if ((in_.Next() & 1) == 0) continue;
            Filler();
            const std::string& value = values[in_.Next() % values.size()];
            Line(key + "=" + value);
            section[Upper(key)] = value;
        }
        written_[Upper(name)] = section;
        return section;
    }

    std::string Text() const { return text_; }

    bool Has(const std::string& section) const { return written_.count(Upper(section)) != 0; }

    // What a written section holds under `key`, or nothing.
    std::optional<std::string> Held(const std::string& section, const std::string& key) const {
        auto s = written_.find(Upper(section));
        if (s == written_.end()) return std::nullopt;
        auto k = s->second.find(Upper(key));
        if (k == s->second.end()) return std::nullopt;
        return k->second;
    }

    static std::string Upper(std::string text) {
        for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return text;
    }

private:
    void Line(const std::string& line) { text_ += line + (crlf_ ? "\r\n" : "\n"); }

    void Filler() {
        switch (in_.Next() % 6) {
            case 0:
                Line("");
                break;
            case 1:
                Line("; a note = [not a section]");
                break;
            default:
                break;
        }
    }

    testsupport::FuzzInput& in_;
    bool crlf_;
    std::string text_;
    std::map<std::string, Section> written_;
};

bool Same(const char* text, const std::string& expected) { return text != nullptr && expected == text; }

void CheckWritten(const parabasefuzz::WorkDirectory& work, const uint8_t* data, size_t size) {
    testsupport::FuzzInput in(data, size);
    DescriptionWriter writer(in);
    const std::vector<std::string> keys = {"P001", "MODE", "STAT", "Speed_2"};
    const std::vector<std::string> texts = {"Speed limit", "A", "Drehzahl, max.", "50 %", "x [mm]"};
    writer.Write("parameterdescription", keys, texts);
    writer.Write("ParaMenu", keys, texts);
    writer.Write("ScopeEntryIntroduction", keys, texts);
    writer.Write("ValueTextDispatcher", {"MODE", "5_MODE"}, {"VT_MODE", "VT_MODE5"});
    writer.Write("VT_MODE", {"ON", "OFF"}, {"Ein", "Aus"});
    writer.Write("VT_MODE5", {"ON"}, {"An"});
    writer.Write("RunModeA-VT_MODE", {"ON"}, {"Aktiv"});
    writer.Write("MAIN-BIT-EXPLORER", {"STAT-0", "5_STAT-0"}, {"BITS_STAT", "BITS_STAT5"});
    writer.Write("BITS_STAT", {"4", "EXPLORER-PARA"}, {"Overheat", "405"});
    writer.Write("BITS_STAT5", {"4"}, {"Hot"});
    const std::string text = writer.Text();
    const std::string path = work.Write("written.PIT", reinterpret_cast<const uint8_t*>(text.data()), text.size());

    ParaDescriptionFile file(path.c_str());
    Require(file.IsOpen() == writer.Has("parameterdescription"));
    for (const std::string& key : keys) {
        for (const std::string& asked : {key, DescriptionWriter::Upper(key)}) {
            const char* n = asked.c_str();
            const auto description = writer.Held("parameterdescription", key);
            Require(description ? Same(file.GetDescription(n), *description) : file.GetDescription(n) == nullptr);
            Require(Same(file.GetParaMenuText(n), writer.Held("ParaMenu", key).value_or(asked)));
            Require(
                Same(file.GetScopeEntryIntroduction(n), writer.Held("ScopeEntryIntroduction", key).value_or(asked)));
        }
    }
    // A value text of MODE, its names written with blanks.
    for (const int runMode : {5, 3}) {
        for (const char option : {'\0', 'A'}) {
            std::optional<std::string> expected;
            std::optional<std::string> dispatched =
                writer.Held("ValueTextDispatcher", std::to_string(runMode) + "_MODE");
            if (!dispatched) dispatched = writer.Held("ValueTextDispatcher", "MODE");
            if (dispatched && option != '\0') expected = writer.Held(std::string("RunModeA-") + *dispatched, "ON");
            if (dispatched && !expected) expected = writer.Held(*dispatched, "ON");
            Require(Same(file.TranslateValueText(" MO DE", "O N ", option, runMode), expected.value_or("O N ")));
        }
    }
    // The bits of STAT.
    for (const int runMode : {5, 3}) {
        for (const int bit : {4, 2}) {
            std::optional<std::string> section = writer.Held("MAIN-BIT-EXPLORER", std::to_string(runMode) + "_STAT-0");
            if (!section) section = writer.Held("MAIN-BIT-EXPLORER", "STAT-0");
            const std::optional<std::string> explaining =
                section ? writer.Held(*section, "EXPLORER-PARA") : std::nullopt;
            const std::optional<std::string> explained =
                section && !explaining ? writer.Held(*section, std::to_string(bit)) : std::nullopt;
            int explainingParameter = -1;
            const char* got = file.GetBitExplorerText(403, " STAT ", bit, &explainingParameter, 0, runMode);
            if (explaining) {
                Require(got == nullptr && explainingParameter == std::atoi(explaining->c_str()));
            } else {
                Require(explainingParameter == 0);
                Require(Same(got, explained.value_or("403-STAT[0] Bit " + std::to_string(bit))));
            }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const parabasefuzz::WorkDirectory work("torvan_pit_fuzz_");
    CheckAnyBytes(work.Write("input.PIT", data, size));
    CheckWritten(work, data, size);
    return 0;
}
