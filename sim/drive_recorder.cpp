// The drive's recorder: timing on the clock, the recorded buffer and the
// acknowledged block transfer.
#include "sim/drive_recorder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/system/clock.h"

namespace sim {

namespace {

constexpr double kUsPerSecond = 1e6;

float FloatOfBits(uint32_t bits) {
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

uint32_t BitsOfFloat(float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

}  // namespace

DriveRecorder::DriveRecorder(DriveTable& table) : table_(table) {}

void DriveRecorder::SetSignal(int kind, int index, Signal signal) { signals_[{kind, index}] = std::move(signal); }

void DriveRecorder::SetTimedSignal(int kind, int index, TimedSignal signal) {
    timed_signals_[{kind, index}] = std::move(signal);
}

uint32_t DriveRecorder::Register(int number) const {
    const DriveParameter* p = table_.Find(number);
    return p != nullptr ? p->value : 0;
}

void DriveRecorder::SetControl(uint32_t bits) {
    if (DriveParameter* p = table_.Find(kRecorderControl)) p->value = bits;
}

// Each row's time is first_row_us_ plus row times the interval, rounded: with the first row at
// 1000 µs and 250 µs per row, row 4 is sampled at 2000 µs.
uint32_t DriveRecorder::Sample(int kind, int index, size_t row) const {
    return SampleAt(kind, index, row, first_row_us_ + static_cast<uint64_t>(std::llround(row * interval_us_)));
}

// A timed signal for (kind, index) wins and is asked by time; otherwise a row signal is asked by
// row; otherwise the pattern 0x100 * (index + 1) + row is used, so index 2, row 5 gives 0x305.
// Kind 2 keeps all 32 bits; any other kind keeps the low 16.
uint32_t DriveRecorder::SampleAt(int kind, int index, size_t row, uint64_t time_us) const {
    if (const auto timed = timed_signals_.find({kind, index}); timed != timed_signals_.end()) {
        const uint32_t raw = timed->second(time_us);
        return kind == 2 ? raw : raw & 0xFFFF;
    }
    const auto it = signals_.find({kind, index});
    const uint32_t raw =
        it != signals_.end() ? it->second(row) : 0x100u * static_cast<uint32_t>(index + 1) + static_cast<uint32_t>(row);
    return kind == 2 ? raw : raw & 0xFFFF;
}

// Starting again overwrites the previous channel setup and timing. With the trigger mode off, the
// recorder stays idle and the control word reads 0.
void DriveRecorder::Start(uint64_t now_us) {
    if (static_cast<int16_t>(Register(kRecorderTriggerMode) & 0xFFFF) == kRecorderOffMode) {
        state_ = State::kIdle;
        SetControl(0);
        return;
    }
    // Each channel has two parameters: its configuration word, then its variable index. Only the
    // active channels add bytes to a row.
    size_t row_bytes = 0;
    for (int c = 0; c < kRecorderChannels; ++c) {
        const uint32_t config = Register(kRecorderFirstChannel + 2 * c);
        Channel& channel = channels_[c];
        channel.on = (config & kRecorderChannelOn) != 0;
        channel.kind = (config & kRecorderChannelWide) != 0 ? 2 : 1;
        channel.index = static_cast<int>(Register(kRecorderFirstChannel + 2 * c + 1) & 0xFFFF);
        if (channel.on) row_bytes += channel.kind == 2 ? 4 : 2;
    }
    const size_t length = Register(kRecorderLength) & 0xFFFF;
    // With a length of 1000 bytes, two 16-bit channels and one 32-bit channel, a row is 8 bytes,
    // giving 125 rows. With no active channel, there are no rows.
    rows_ = row_bytes == 0 ? 0 : length / row_bytes;
    const uint32_t pre = std::min(Register(kRecorderPreTrigger) & 0xFFFF, kRecorderFullPreTrigger);
    // The pre-trigger setting is clamped to the full value, so pre_rows_ never exceeds rows_.
    pre_rows_ = rows_ * pre / kRecorderFullPreTrigger;

    double base_time = FloatOfBits(Register(kRecorderBaseTime));
    // A negative, zero or NaN base time becomes 0, which makes the interval 0.
    if (!(base_time > 0.0)) base_time = 0.0;
    // The base time register holds float bits in seconds. For example, a divider of 3 and 0.000125
    // s give 4 * 125 = 500 µs per row.
    const double interval_us = ((Register(kRecorderDivider) & 0xFFFF) + 1) * base_time * kUsPerSecond;
    interval_us_ = interval_us;
    const auto span = [&](size_t rows) { return static_cast<uint64_t>(std::llround(rows * interval_us)); };

    const int32_t mode = static_cast<int16_t>(Register(kRecorderTriggerMode) & 0xFFFF);
    const bool automatic = mode == kRecorderAutomaticMode;
    // The trigger time is known at once in automatic mode, or when a trigger delay is set.
    // Otherwise a watched edge or a test-signal start must set it.
    triggers_ = automatic || trigger_delay_us_.has_value();
    start_us_ = now_us;
    trigger_us_ = now_us + span(pre_rows_);
    earliest_trigger_us_ = trigger_us_;
    post_trigger_us_ = span(rows_ - pre_rows_);
    // A delay can only move the trigger later than the end of the pre-trigger rows, never earlier.
    if (!automatic && trigger_delay_us_) trigger_us_ = std::max(trigger_us_, now_us + *trigger_delay_us_);
    done_us_ = trigger_us_ + span(rows_ - pre_rows_);
    // Watching needs an edge or bit mode, no fixed trigger, and a positive interval, because
    // WatchTrigger divides by the interval.
    watches_ = !triggers_ && mode >= kRecorderRisingMode && mode <= kRecorderBitOffMode && interval_us > 0.0;
    if (watches_) {
        watch_mode_ = mode;
        // The modulo maps any trigger channel number onto an existing channel.
        watch_channel_ = static_cast<int>(Register(kRecorderTriggerChannel) & 0xFFFF) % kRecorderChannels;
        const auto level = static_cast<int16_t>(Register(kRecorderTriggerLevel) & 0xFFFF);
        // A 32-bit sample is compared with the level in its upper half.
        watch_level_ = channels_[watch_channel_].kind == 2 && mode < kRecorderBitOnMode
                           ? static_cast<int32_t>(static_cast<uint32_t>(static_cast<int32_t>(level)) << 16)
                           : level;
        // Watching begins only once the pre-trigger rows can have been recorded. Clearing the last
        // sample means the first watched sample cannot itself be an edge.
        next_watch_us_ = earliest_trigger_us_;
        last_watched_.reset();
    }
    state_ = State::kArmed;
    SetControl(kRecorderRunning);
}

int32_t DriveRecorder::TriggerSample(uint64_t time_us) const {
    const Channel& channel = channels_[watch_channel_];
    // The row is the elapsed time divided by the interval, truncated; it is what a row signal is
    // asked for.
    const double rows = interval_us_ > 0.0 ? static_cast<double>(time_us - start_us_) / interval_us_ : 0.0;
    const uint32_t raw = SampleAt(channel.kind, channel.index, static_cast<size_t>(rows), time_us);
    if (channel.kind == 2) {
        // The bit modes look at the upper half, as the level holds 16 bits.
        return watch_mode_ >= kRecorderBitOnMode ? static_cast<int16_t>(raw >> 16) : static_cast<int32_t>(raw);
    }
    return static_cast<int16_t>(raw & 0xFFFF);
}

// Edges need a real crossing. At level 100, going from 99 to 100 rises, but going from 100 to 100
// does not. In the bit modes the level acts as a mask: any masked bit set counts as on.
bool DriveRecorder::IsTriggerEvent(int32_t before, int32_t after) const {
    const bool up = before < watch_level_ && after >= watch_level_;
    const bool down = before > watch_level_ && after <= watch_level_;
    const bool bitsBefore = (before & watch_level_) != 0;
    const bool bitsAfter = (after & watch_level_) != 0;
    switch (watch_mode_) {
        case kRecorderRisingMode:
            return up;
        case kRecorderFallingMode:
            return down;
        case kRecorderBothEdgesMode:
            return up || down;
        case kRecorderBitOnMode:
            return !bitsBefore && bitsAfter;
        case kRecorderBitOffMode:
            return bitsBefore && !bitsAfter;
        default:
            return false;
    }
}

void DriveRecorder::WatchTrigger(uint64_t now_us) {
    if (state_ != State::kArmed || !watches_ || now_us < next_watch_us_) return;
    const auto step = [this](uint64_t k) { return static_cast<uint64_t>(std::llround(k * interval_us_)); };
    // When more than kRecorderMostTriggerSamples sample times are pending, the early ones are
    // skipped. The last sample is forgotten so that no edge is detected across the gap.
    const uint64_t behind = static_cast<uint64_t>(static_cast<double>(now_us - next_watch_us_) / interval_us_);
    if (behind > kRecorderMostTriggerSamples) {
        next_watch_us_ += step(behind - kRecorderMostTriggerSamples);
        last_watched_.reset();
    }
    // Walks one sample time at a time up to now. The trigger time is the sample time of the edge,
    // not the present time.
    while (next_watch_us_ <= now_us) {
        const int32_t sample = TriggerSample(next_watch_us_);
        if (last_watched_ && IsTriggerEvent(*last_watched_, sample)) {
            watches_ = false;
            triggers_ = true;
            trigger_us_ = next_watch_us_;
            done_us_ = trigger_us_ + post_trigger_us_;
            return;
        }
        last_watched_ = sample;
        // At least 1 µs per step, so the loop advances even when the interval rounds to 0.
        next_watch_us_ += std::max<uint64_t>(step(1), 1);
    }
}

void DriveRecorder::Finish() {
    const uint64_t before = static_cast<uint64_t>(std::llround(pre_rows_ * interval_us_));
    // The first row lies pre_rows_ intervals before the trigger, clamped at time 0.
    first_row_us_ = trigger_us_ > before ? trigger_us_ - before : 0;
    const size_t length = Register(kRecorderLength) & 0xFFFF;
    std::vector<uint8_t> buffer;
    buffer.reserve(length);
    for (size_t row = 0; row < rows_; ++row) {
        // A row holds the active channels from the highest down, most
        // significant byte first.
        for (int c = kRecorderChannels - 1; c >= 0; --c) {
            const Channel& channel = channels_[c];
            if (!channel.on) continue;
            const uint32_t sample = Sample(channel.kind, channel.index, row);
            for (int shift = channel.kind == 2 ? 24 : 8; shift >= 0; shift -= 8)
                buffer.push_back(static_cast<uint8_t>(sample >> shift));
        }
    }
    // Zero padding fills the buffer to the configured length when the rows do not divide it
    // exactly.
    buffer.resize(std::max(buffer.size(), length), 0);
    table_.samples = std::move(buffer);
    // A new buffer is read from its start, and any block still waiting for acknowledgement is
    // dropped.
    table_.sample_position = 0;
    unacknowledged_.reset();
    state_ = State::kDone;
    SetControl(kRecorderTriggered);
}

void DriveRecorder::StopRecording(uint64_t now_us) {
    // Update comes first, so a recording already due finishes with its own timing. Only an
    // unfinished one is cut here.
    Update();
    if (state_ == State::kArmed || state_ == State::kTriggered) {
        // The buffer holds what was recorded up to the stop: the rows that
        // end there (or start at the start, when fewer were recorded).
        const auto span = [this](size_t rows) { return static_cast<uint64_t>(std::llround(rows * interval_us_)); };
        // The last rows_ rows ending at the stop are kept. For example, starting at 0 with 100
        // rows of 1000 µs and stopping at 250000 µs, the first row is at 150000 µs.
        const uint64_t first = now_us > start_us_ + span(rows_) ? now_us - span(rows_) : start_us_;
        trigger_us_ = first + span(pre_rows_);
        Finish();
    }
    watches_ = false;
    state_ = State::kIdle;
    SetControl(0);
}

void DriveRecorder::ShowActualValues(uint64_t now_us) {
    // Every channel's actual value shows the present sample, whether or not the channel is on. A
    // 32-bit sample shows its upper half, sign-extended.
    const size_t row = static_cast<size_t>(now_us / kRecorderActualRowUs);
    for (int c = 0; c < kRecorderChannels; ++c) {
        DriveParameter* actual = table_.Find(kRecorderFirstActual + c);
        if (actual == nullptr) continue;
        const uint32_t config = Register(kRecorderFirstChannel + 2 * c);
        const int kind = (config & kRecorderChannelWide) != 0 ? 2 : 1;
        const int index = static_cast<int>(Register(kRecorderFirstChannel + 2 * c + 1) & 0xFFFF);
        const uint32_t sample = SampleAt(kind, index, row, now_us);
        const auto raw = static_cast<int16_t>(kind == 2 ? sample >> 16 : sample & 0xFFFF);
        actual->value = static_cast<uint32_t>(static_cast<int32_t>(raw));
    }
}

void DriveRecorder::Update() {
    const uint64_t now = platform::TheClock().NowUs();
    ShowActualValues(now);
    // The trigger watch runs before the state checks, so a trigger found now can start the
    // post-trigger phase, and even finish it, in the same call.
    WatchTrigger(now);
    if (state_ == State::kArmed && triggers_ && now >= trigger_us_) {
        state_ = State::kTriggered;
        SetControl(kRecorderRunning | kRecorderTriggered);
    }
    if (state_ == State::kTriggered && now >= done_us_) Finish();
}

void DriveRecorder::Written(int number) {
    if (number == kRecorderControl) {
        // Writing the running bit alone starts a recording; any other value stops one.
        if (Register(kRecorderControl) == kRecorderRunning) {
            Start(platform::TheClock().NowUs());
            Update();
        } else {
            StopRecording(platform::TheClock().NowUs());
        }
    } else if (number == kRecorderTestSignalCommand) {
        // A test-signal start only acts while armed, and triggers at the present time, but no
        // earlier than the end of the pre-trigger rows.
        if (state_ == State::kArmed && Register(kRecorderTestSignalCommand) == kRecorderTestSignalStart) {
            triggers_ = true;
            trigger_us_ = std::max(earliest_trigger_us_, platform::TheClock().NowUs());
            done_us_ = trigger_us_ + post_trigger_us_;
            Update();
        }
    } else if (number == kRecorderCatalogueIndex) {
        ShowCatalogueEntry();
    } else if (number == kRecorderTransfer) {
        const uint32_t command = Register(kRecorderTransfer);
        if (command == kRecorderRewind) {
            table_.sample_position = 0;
            unacknowledged_.reset();
        } else if (command == kRecorderAcknowledge && unacknowledged_) {
            table_.sample_position += *unacknowledged_;
            unacknowledged_.reset();
        }
    }
}

void DriveRecorder::ShowCatalogueEntry() {
    const size_t index = Register(kRecorderCatalogueIndex);
    // An index past the catalogue shows a default-constructed entry.
    const RecorderVariable shown = index < catalogue_.size() ? catalogue_[index] : RecorderVariable{};
    auto set = [&](int number, uint32_t raw) {
        if (DriveParameter* p = table_.Find(number)) p->value = raw;
    };
    if (DriveParameter* p = table_.Find(kRecorderCatalogueName)) p->text = shown.name;
    if (DriveParameter* p = table_.Find(kRecorderCatalogueUnit)) p->text = shown.unit;
    set(kRecorderCatalogueFraction, shown.fraction_bits);
    const DriveParameter* factor = table_.Find(kRecorderCatalogueFactor);
    set(kRecorderCatalogueFactor,
        factor != nullptr && factor->type->is_float ? BitsOfFloat(shown.factor) : static_cast<uint32_t>(shown.factor));
    set(kRecorderCatalogueKind, shown.kind);
    set(kRecorderCatalogueLevel, shown.level);
}

std::string DriveRecorder::NextBlock() {
    const std::vector<uint8_t>& samples = table_.samples;
    const size_t at = std::min(table_.sample_position, samples.size());
    const size_t left = samples.size() - at;
    // A block carries at most kRecorderBlockBytes bytes as upper-case hex pairs, two characters
    // per byte.
    const size_t take = std::min(left, kRecorderBlockBytes);
    std::string value;
    for (size_t i = 0; i < take; ++i) {
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02X", samples[at + i]);
        value += pair;
    }
    // The end mark follows only a short final block. If the data ends exactly on a block boundary,
    // the next request yields "!" alone.
    if (take == left && take < kRecorderBlockBytes) value += '!';
    // Until it is acknowledged, a block is sent again on request.
    unacknowledged_ = take;
    return value;
}

}  // namespace sim
