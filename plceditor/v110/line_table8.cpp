// Program table of V1.10: reset, renumbering, recognition and listing.
#include "plceditor/v110/line_table8.h"

#include "plceditor/core/plc_messages.h"
#include "plceditor/v110/opcodes8.h"

namespace plc {

namespace {

// The largest label step of 10, 5, 2 and 1 that spreads `used` lines over
// the labels 1..254.
int RenumberStep(int used) {
    // With no used lines the step falls back to 10, and the early return also keeps the division
    // below from dividing by zero.
    if (used == 0) return 10;
    // Labels available per line; for 30 used lines room is 254 / 30 = 8, so 10 does not fit, 5
    // does, and the lines land on 5, 10, ..., 150.
    const int room = LineTable8::kMaxLines / used;
    for (int step : {10, 5, 2}) {
        if (room >= step) return step;
    }
    return 1;
}

}  // namespace

LineTable8::LineTable8() = default;

// listingCursor_ and usedCount_ are left as they are.
void LineTable8::resetTable() {
    for (LineEntry8& entry : entries_) entry.Clear();
    names_.Clear();
    section_ = section8::kOutside;
    programDefined_ = false;
    textDefined_ = false;
    programName_.clear();
}

bool LineTable8::renumberLines(int& status) {
    int used = 0;
    // Only labels 1..254 are counted and copied, so entries 0 and 255 end up empty in the
    // renumbered table.
    for (int i = 1; i <= kMaxLines; ++i) {
        if (entries_[i].Used()) ++used;
    }
    const int step = RenumberStep(used);

    std::array<LineEntry8, kEntries> renumbered{};
    // New label of each old one; 0 for labels that no line holds.
    std::array<uint16_t, kEntries> newIndex{};
    int next = step;
    for (int old = 1; old <= kMaxLines; ++old) {
        if (!entries_[old].Used()) continue;
        // Returning here, before entries_ is replaced, leaves the table unchanged.
        if (next > kMaxLines) {
            status = msg::kRenumberError;
            return false;
        }
        renumbered[next] = entries_[old];
        newIndex[old] = static_cast<uint16_t>(next);
        next += step;
    }
    for (int i = 1; i <= kMaxLines; ++i) {
        LineEntry8& entry = renumbered[i];
        // Only jump-type entries are remapped; a target above 254, such as the END entry, becomes
        // kEndTarget, and a target naming a free label maps to 0 through newIndex.
        if (entry.OperandKind() != operand_kind::kTarget) continue;
        const uint16_t target = entry.Target();
        entry.SetTarget(target > kMaxLines ? op8::kEndTarget : newIndex[target]);
    }
    entries_ = renumbered;
    status = msg::kNoError;
    return true;
}

bool LineTable8::isLineTable8Program() const {
    const LineEntry8& start = entries_[kStartEntry];
    if (start.Opcode() != op8::kJump) return false;
    const uint16_t first = start.Target();
    return first < kEntries && entries_[first].Used();
}

bool LineTable8::programHeadText(std::string& text) const {
    if (!isLineTable8Program()) {
        text.clear();
        return false;
    }
    text = kProgramHead8;
    return true;
}

bool LineTable8::nextListingLine(std::string& text, int& line, int& status) {
    // The listing resumes where the last call stopped; an entry is listed when it is used or when
    // it still holds an opcode.
    for (int i = listingCursor_; i <= kMaxLines; ++i) {
        const LineEntry8& entry = entries_[i];
        if (!entry.Used() && entry.Opcode() == op8::kNoCode) continue;
        status = decodeLine8(text, i) ? msg::kNoError : msg::kTextCodingError;
        line = entry.SourceLine();
        listingCursor_ = i + 1;
        return true;
    }
    // Back to label 1, so the next call starts a new listing.
    listingCursor_ = 1;
    return false;
}

}  // namespace plc
