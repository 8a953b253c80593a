// The virtual drive on a line: decoding, timing and capture around the
// telegram engine.
#include "sim/virtual_drive.h"

namespace sim {

namespace {

// The drives' framing is fixed; only the rate can be set.
constexpr int kDriveDataBits = 7;
// The drive's framing is fixed at 7 data bits, even parity and 1 stop bit, and only baud_ varies.
// OnCharacter counts a character sent with any other framing as garbled.
constexpr char kDriveParity = 'E';
constexpr int kDriveStopBits = 1;

}  // namespace

// engine_ is built from the member table_, which is declared before it, so it is given the
// moved-in table and not the emptied argument.
VirtualDrive::VirtualDrive(DriveTable table, int address, int32_t baud)
    : table_(std::move(table)), engine_(table_, address), baud_(baud) {}

int VirtualDrive::Address() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return engine_.Address();
}

void VirtualDrive::SetAddress(int address) {
    std::lock_guard<std::mutex> lock(mutex_);
    engine_.SetAddress(address);
}

void VirtualDrive::SetPointToPoint(bool on) {
    std::lock_guard<std::mutex> lock(mutex_);
    engine_.SetPointToPoint(on);
}

int32_t VirtualDrive::Baud() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return baud_;
}

void VirtualDrive::SetBaud(int32_t baud) {
    std::lock_guard<std::mutex> lock(mutex_);
    baud_ = baud;
}

platform::SerialSettings VirtualDrive::LineSettings() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return SettingsAtRate();
}

// Takes no lock, so the caller must already hold mutex_, as LineSettings and OnCharacter do.
platform::SerialSettings VirtualDrive::SettingsAtRate() const {
    return platform::SerialSettings{baud_, kDriveDataBits, kDriveParity, kDriveStopBits};
}

void VirtualDrive::SetReplyDelayUs(uint64_t us) {
    std::lock_guard<std::mutex> lock(mutex_);
    reply_delay_us_ = us;
}

void VirtualDrive::SetSamples(std::vector<uint8_t> samples) {
    std::lock_guard<std::mutex> lock(mutex_);
    table_.samples = std::move(samples);
    // Resets the read position so the new samples are served from their first byte.
    table_.sample_position = 0;
}

void VirtualDrive::SetBlockLimit(int elements) {
    std::lock_guard<std::mutex> lock(mutex_);
    engine_.SetBlockLimit(elements);
}

// The recorder is made only once. If a model already exists, it is wired to feed the recorder
// here, and AddModel does the same in the other direction, so the two can be added in either
// order.
DriveRecorder& VirtualDrive::AddRecorder() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!recorder_) {
        recorder_ = std::make_unique<DriveRecorder>(table_);
        engine_.SetRecorder(recorder_.get());
        if (model_) model_->FeedRecorder(*recorder_);
    }
    return *recorder_;
}

DriveModel& VirtualDrive::AddModel(DriveModelProfile profile) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!model_) {
        model_ = std::make_unique<DriveModel>(table_, std::move(profile));
        engine_.SetModel(model_.get());
        if (recorder_) model_->FeedRecorder(*recorder_);
    }
    return *model_;
}

void VirtualDrive::AddFault(DriveFault fault) {
    std::lock_guard<std::mutex> lock(mutex_);
    engine_.AddFault(std::move(fault));
}

size_t VirtualDrive::FaultsLeft() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return engine_.FaultsLeft();
}

void VirtualDrive::ClearFaults() {
    std::lock_guard<std::mutex> lock(mutex_);
    engine_.ClearFaults();
}

uint16_t VirtualDrive::WriteError() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return engine_.WriteError();
}

// Returns a copy made under the lock, so a caller can read it while the drive goes on serving.
DriveCapture VirtualDrive::Capture() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return capture_;
}

void VirtualDrive::ClearCapture() {
    std::lock_guard<std::mutex> lock(mutex_);
    capture_.Clear();
}

void VirtualDrive::AttachTo(platform::MemorySerialLine& line) { attachment_ = line.Attach(this); }

void VirtualDrive::Detach() { attachment_.Detach(); }

std::vector<uint8_t> VirtualDrive::Receive(uint8_t byte, uint64_t time_us) {
    std::lock_guard<std::mutex> lock(mutex_);
    capture_.Add({true, byte, time_us, false});
    // Table values due by time_us are applied before the engine answers, so the reply already
    // reflects them.
    table_.ApplyDueValues(time_us);
    std::vector<uint8_t> reply = engine_.Receive(byte);
    for (uint8_t b : reply) capture_.Add({false, b, time_us, false});
    // Runs after the reply is built, so a reply that acknowledges the rate command still belongs
    // to the old rate.
    TakeRateCode();
    return reply;
}

void VirtualDrive::OnCharacter(platform::MemorySerialLine& line, const platform::LineCharacter& character) {
    std::lock_guard<std::mutex> lock(mutex_);
    // When following the host, baud_ is set to the sender's rate, so any rate comparison in
    // SameLineFraming passes and only the rest of the framing is checked.
    if (follows_host_rate_) baud_ = character.sent_with.baud;
    const platform::SerialSettings settings = SettingsAtRate();
    // A garbled character is still captured, with its flag set. The engine is only told that a
    // garbled character arrived, and no table values are applied and no reply is made.
    const bool garbled = character.faults != 0 || !platform::SameLineFraming(character.sent_with, settings);
    capture_.Add({true, character.byte, character.end_us, garbled});
    if (garbled) {
        engine_.ReceiveGarbled();
        return;
    }
    table_.ApplyDueValues(character.end_us);
    std::vector<uint8_t> reply = engine_.Receive(character.byte);
    // With no reply, TakeRateCode does not run for this character.
    if (reply.empty()) return;
    // The acknowledgement still goes out at the old rate.
    std::vector<uint64_t> arrivals = line.SendToHost(this, reply, settings, character.end_us + reply_delay_us_);
    for (size_t i = 0; i < reply.size(); ++i) capture_.Add({false, reply[i], arrivals[i], false});
    TakeRateCode();
}

void VirtualDrive::SetFollowsHostRate(bool on) {
    std::lock_guard<std::mutex> lock(mutex_);
    follows_host_rate_ = on;
}

// The caller holds mutex_. The rate changes only when both parameters exist and the command is
// 111, and the command is then reset to 0 so that it takes effect once. An out-of-range code falls
// back to code 0: code 6 gives 57600, while code 9 gives 9600.
void VirtualDrive::TakeRateCode() {
    DriveParameter* command = table_.Find(kCommandParameter);
    const DriveParameter* code = table_.Find(kRateCodeParameter);
    if (command == nullptr || code == nullptr || command->value != kTakeRateCommand) return;
    command->value = 0;
    baud_ = code->value < kRateCodes.size() ? kRateCodes[code->value] : kRateCodes[0];
}

}  // namespace sim
