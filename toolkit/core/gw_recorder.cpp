/*
 * Keeps bounded in-memory lists of toolkit effects, message boxes and file-selector requests, and
 * serves them back through GwRecorder's static readers. The Record methods store nothing
 * themselves: they hand each event to the notify functions, and only the recording observer's
 * overrides append to the shared lists. RecordBox and RecordFileRequest also log a one-line
 * summary effect after their own notification. A platform reset hook empties all three lists.
 */
#include "toolkit/core/gw_recorder.h"

#include <cstddef>

#include "platform/base/reset_hooks.h"
#include "toolkit/core/gw_observer.h"

namespace {

// One list per kind of record, held in a function-local static so every caller shares the same
// lists.
struct Records {
    std::vector<GwEffect> effects;
    std::vector<GwBoxRecord> boxes;
    std::vector<GwFileRequest> files;
};

Records& TheRecords() {
    static Records records;
    return records;
}

template <typename T>
void Append(std::vector<T>& records, const T& record) {
    // At the limit the oldest half is dropped in one erase, so most appends move nothing; with a
    // limit of 8, the ninth record keeps entries 5 to 8 plus itself.
    if (records.size() >= kGwRecorderLimit) records.erase(records.begin(), records.begin() + kGwRecorderLimit / 2);
    records.push_back(record);
}

class RecordingObserver : public GwObserver {
public:
    void EffectNoted(const GwEffect& effect) override { Append(TheRecords().effects, effect); }
    void BoxShown(const GwBoxRecord& box) override { Append(TheRecords().boxes, box); }
    void FileSelectorShown(const GwFileRequest& request) override { Append(TheRecords().files, request); }
};

RecordingObserver g_observer;

platform::ResetHook GwRecorderResetHook([] { GwRecorder::Clear(); });

}  // namespace

// The recorder's single observer; records reach the lists only when this object's methods are
// called.
GwObserver* GwRecorder::Observer() { return &g_observer; }

void GwRecorder::Record(const std::string& what, const std::string& widget, const std::string& value) {
    GwNotifyEffect(what, widget, value);
}

void GwRecorder::RecordBox(const GwBoxRecord& box) {
    GwNotifyBox(box);
    // The summary is filed under the box's parent, as kind, caption and text joined by ": ".
    Record("box", box.parent, box.kind + ": " + box.caption + ": " + box.text);
}

void GwRecorder::RecordFileRequest(const GwFileRequest& request) {
    GwNotifyFileSelector(request);
    Record("file selector", request.parent, request.title);
}

// A reference into the live list: later records, trims and Clear change what it shows.
const std::vector<GwEffect>& GwRecorder::Effects() { return TheRecords().effects; }

// Returns a copy holding only the effects whose what matches exactly, in recorded order.
std::vector<GwEffect> GwRecorder::EffectsOf(const std::string& what) {
    std::vector<GwEffect> out;
    for (const auto& e : TheRecords().effects)
        if (e.what == what) out.push_back(e);
    return out;
}

const std::vector<GwBoxRecord>& GwRecorder::Boxes() { return TheRecords().boxes; }

const std::vector<GwFileRequest>& GwRecorder::FileRequests() { return TheRecords().files; }

void GwRecorder::Clear() {
    auto& r = TheRecords();
    r.effects.clear();
    r.boxes.clear();
    r.files.clear();
}
