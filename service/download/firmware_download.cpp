#include "service/download/firmware_download.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/main/level_gates.h"
#include "app/main/main_access.h"
#include "app/main/window_call_context.h"
#include "app/main/window_call_dispatch.h"
#include "app/notes/risk_note.h"
#include "app/services/activity_message.h"
#include "app/services/app_files.h"
#include "app/services/message_box.h"
#include "app/services/message_text.h"
#include "app/services/program_flags.h"
#include "app/services/services_hooks.h"
#include "app/services/wait.h"
#include "bus/base/device_parameters.h"
#include "bus/serial/tarn_bus.h"
#include "devicewin/control_panels/device_control.h"
#include "parameters/parabase/para_base.h"
#include "parameters/parabase/parameter_name.h"
#include "platform/base/format.h"
#include "service/download/device_class_chooser.h"
#include "service/download/firmld_progress.h"
#include "service/download/loader_option_sets.h"
#include "service/download/memory_dump.h"
#include "service/download/void_slider.h"
#include "service/firmware/kelbo_main.h"
#include "service/firmware/loader_console.h"
#include "toolkit/core/gw_core.h"
#include "toolkit/core/gw_file_selector.h"
#include "toolkit/core/gw_rcmgr.h"
#include "toolkit/core/gw_slider.h"
#include "toolkit/core/gw_timers.h"
#include "toolkit/core/gw_types.h"
#include "toolkit/profile/gw_profile.h"

namespace {

// Main messages.
constexpr int kNetworkScanWarning = 46;
constexpr int kWarmStartQuestion = 47;
constexpr int kColdStartQuestion = 48;
constexpr int kToolFailedError = 50;
constexpr int kColdLoadedInfo = 51;
constexpr int kWarmLoadedInfo = 52;
constexpr int kNoDeviceFoundInfo = 53;
constexpr int kConfirmFileQuestion = 55;
constexpr int kServiceStateWarning = 145;
constexpr int kDeviceRunningWarning = 150;
// The offer to stop a drive that still runs after a Yes to warning 150.
constexpr int kDeviceStillRunningStopQuestion = 2913;
// Activity message of the reconnection.
constexpr int kConnectActivity = 11;
constexpr double kConnectProgressMaximum = 10;
constexpr int kConnectTries = 9;
constexpr uint32_t kConnectRetryMs = 1000;

constexpr char kDirectoriesSection[] = "Directories";
constexpr char kFirmwareDirKey[] = "FirmwareDir";
constexpr char kDefaultFirmwareDir[] = ".\\";
constexpr char kTarnBusSection[] = "TarnBus";
constexpr char kLoaderRateKey[] = "Loaderrate";
constexpr char kFirmwareTitleKey[] = "ChooseFirmware";
constexpr char kFirmwareFilter[] = "*.hex|*.hex|";

// A warm Pesco names its hardware here.
constexpr int kHardwareIdParameter = 17;
constexpr char kHardwareIdName[] = "HWID";
constexpr uint32_t kHardwareId32F = 1;
constexpr uint32_t kHardwareId16F = 0;

// The tool takes at most this many arguments.
constexpr size_t kMaxLoaderArguments = 20;

std::string MainText(int number) {
    return GetMessageString(static_cast<unsigned>(number), kMainMessagesSection).Text();
}

std::string MainTextWith(int number, const std::string& argument) {
    return platform::FormatChecked(MainText(number), {argument}).text;
}

// A main message with its argument, ended as a numbered box of that kind is.
std::string MainStatement(int number, const std::string& argument) { return MainTextWith(number, argument) + "!"; }
std::string MainQuestion(int number, const std::string& argument) { return MainTextWith(number, argument) + "?"; }

std::string FirmwareDir() {
    GwProfile* profile = MainProfile();
    if (profile != nullptr && profile->select_section(kDirectoriesSection) && profile->key_exists(kFirmwareDirKey)) {
        return profile->read(kFirmwareDirKey);
    }
    return kDefaultFirmwareDir;
}

void StoreFirmwareDir(const std::string& dir) {
    GwProfile* profile = MainProfile();
    if (profile != nullptr && profile->select_section(kDirectoriesSection, true)) {
        profile->write(kFirmwareDirKey, dir.c_str());
    }
}

uint32_t LoaderRate() {
    GwProfile* profile = MainProfile();
    if (profile != nullptr && profile->select_section(kTarnBusSection) && profile->key_exists(kLoaderRateKey)) {
        return static_cast<uint32_t>(profile->read_int(kLoaderRateKey));
    }
    return kDefaultLoaderRate;
}

// What the hardware identification of a warm Pesco selects; nullopt when it
// cannot be read or names no known variant.
std::optional<int> WarmPescoVariant(ParaBase* base) {
    if (base == nullptr || !HasParameterTrimmedNamed(*base, kHardwareIdParameter, kHardwareIdName)) {
        return kPescoVariant16F;
    }
    uint32_t id = 0;
    if (base->ReadValueU32(kHardwareIdParameter, &id) != kParaOk) return std::nullopt;
    if (id == kHardwareId32F) return kPescoVariant32F;
    if (id == kHardwareId16F) return kPescoVariant16F;
    return std::nullopt;
}

// Splits at blanks, line feeds and tabs.
std::vector<std::string> SplitCommandLine(const std::string& line) {
    std::vector<std::string> words;
    size_t at = 0;
    while (words.size() < kMaxLoaderArguments) {
        at = line.find_first_not_of(" \n\t", at);
        if (at == std::string::npos) break;
        const size_t end = line.find_first_of(" \n\t", at);
        words.push_back(line.substr(at, end == std::string::npos ? std::string::npos : end - at));
        at = end;
    }
    return words;
}

const char* RunLoaderTool(std::vector<std::string> arguments) {
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    TheLoaderConsole().SetLanguage(static_cast<char>(GetLanguageNumber()));
    return KelboMain(static_cast<int>(arguments.size()), argv.data());
}

// Reads the firmware version of the active device and tells the user what
// was loaded.
void ReportLoadedFirmware(Main& main, bool warm) {
    ParaBase* base = main.ActiveParaBase();
    if (base == nullptr || !main.HasOnlineDevice()) return;
    if (base->ReadBusParameter(kFirmwareVersionParameter, 0, base->GetValueCount(kFirmwareVersionParameter)) !=
        kParaOk) {
        ShowErrorMessageFor(kParaBaseErrorMessage, base);
        return;
    }
    const std::string version = base->GetDispatchedValueText(kFirmwareVersionParameter, 0);
    ShowInfoText(MainStatement(warm ? kWarmLoadedInfo : kColdLoadedInfo, version).c_str());
}

// Steps 1 to 8 wait for the user's answers, and meanwhile the devices may be
// uncoupled or another device made active: the procedure then ends before
// the bus is touched, as after a "no". From step 9 on it changes the bus
// itself.
class FirmwareDownload {
public:
    explicit FirmwareDownload(WindowCallContext& call) : call_(call), main_(*GetMain()) {}
    int Run();
    // Whether the user chose to search the device that a network scan found
    // (the download ended there: the search changes the world it ran in).
    bool SearchChosen() const { return searchChosen_; }

private:
    // Steps 5 to 8: false when the procedure ends.
    bool FindClass();
    bool ChooseFile();
    bool WriteOptions();
    void RunTool();
    void Reconnect();
    // A box's answer: true for Yes (a question) or OK (a warning); false
    // when the world changed before or while it was open.
    template <typename Box>
    bool Ask(Box&& box) {
        return call_.Confirm(std::forward<Box>(box)) == Answer::kYes;
    }

    WindowCallContext& call_;
    Main& main_;
    bool warm_ = false;
    int deviceClass_ = 0;
    int variant_ = 0;
    float version_ = 0.0f;
    int startAddress_ = -1;
    std::string firmwareFile_;
    std::vector<std::string> arguments_;
    unsigned port_ = 0;
    int32_t baud_ = 0;
    bool searchChosen_ = false;
};

int FirmwareDownload::Run() {
    while (main_.IsActiveDeviceRunning()) {
        if (!Ask([] { return AskWarningMessage(kDeviceRunningWarning, kContinueQuestion); })) return 0;
        // A Yes does not stop the drive: while it still runs, its stop is
        // offered before the warning comes again.
        if (main_.IsActiveDeviceRunning() &&
            OfferStopOfRunningDrive(call_, kDeviceStillRunningStopQuestion, nullptr) == Answer::kChanged)
            return 0;
    }
    SetFirmwareDownloadFinished(false);
    TarnBus* serial = main_.GetSerialBus();
    if (serial == nullptr || main_.GetActiveBus() != serial) {
        SetFirmwareDownloadFinished(true);
        return 1;
    }
    port_ = serial->GetPortNumber();
    // The user's rate, not one a search left the line at: the download's
    // own rates end with it.
    baud_ = static_cast<int32_t>(serial->GetUserBaudRate());
    if (FindClass() && ChooseFile() && WriteOptions()) {
        RunTool();
    }
    SetFirmwareDownloadFinished(true);
    return 1;
}

bool FirmwareDownload::FindClass() {
    if (main_.HasOnlineDevice()) {
        warm_ = true;
        while (main_.ReadActiveDeviceServiceFlag()) {
            if (!Ask([] { return AskWarningMessage(kServiceStateWarning, kContinueQuestion); })) return false;
        }
        // The drive stores its version in single precision: read it so, or a
        // stored 2.15 would compare as above 2.15.
        // A version the drive did not give ends the procedure here, as after
        // a "no": the loader is never told a version of 0.
        WindowDevice active = call_.ActiveDevice();
        const DeviceResult<int> read = active.Exchange(
            [this](DeviceSession& session) { return session.ReadValueFloat(kFirmwareVersionParameter, &version_); });
        if (read.Changed()) return false;
        if (!read.Ok()) {
            static_cast<void>(active.ErrorMessage(kParaBaseErrorMessage));
            return false;
        }
        if (!Ask([] { return ShowQuestionMessage(kWarmStartQuestion); })) return false;
        if (main_.LastSearchWasScan()) {
            searchChosen_ = Ask([] { return AskWarningMessage(kNetworkScanWarning, kSearchDeviceNowQuestion); });
            return false;
        }
        deviceClass_ = main_.GetActiveDeviceFamily();
        startAddress_ = main_.GetActiveAddress();
        if (deviceClass_ == kClassPesco) variant_ = WarmPescoVariant(main_.ActiveParaBase()).value_or(-1);
        return true;
    }
    if (!Ask([] { return ShowQuestionMessage(kColdStartQuestion); })) return false;
    DeviceClassChoice choice;
    if (!Ask([&] { return RunDeviceClassChooser(call_, choice); })) return false;
    deviceClass_ = choice.deviceClass;
    variant_ = choice.variant;
    return true;
}

bool FirmwareDownload::ChooseFile() {
    char title[kMessageTextSize];
    GetMessageText(title, kTitlesSection, kFirmwareTitleKey, kMessageTextSize);
    GwFileSelector selector(call_.GetMainWindow(), "ChooseFirmware");
    selector.set_title(title);
    selector.set_filter(kFirmwareFilter);
    selector.set_directory(FirmwareDir());
    if (!Ask([&] { return selector.go() && selector.selection_ok(); })) return false;
    firmwareFile_ = selector.selection();
    StoreFirmwareDir(selector.directory());
    if (!Ask([&] { return ShowQuestionText(MainQuestion(kConfirmFileQuestion, firmwareFile_).c_str()); })) return false;
    return Ask([&] { return ShowRiskNoteAdjustmentChanged(call_.GetMainWindow()); });
}

bool FirmwareDownload::WriteOptions() {
    LoaderOptionRequest request;
    request.deviceClass = deviceClass_;
    request.warm = warm_;
    request.variant = variant_;
    request.firmwareVersion = version_;
    request.loaderRate = LoaderRate();
    request.port = port_;
    request.firmwareFile = firmwareFile_;
    const std::optional<std::vector<std::string>> lines = LoaderOptionSet(request);
    if (!lines) {
        ShowInfoText(kInvalidDeviceClassText);
        return false;
    }
    if (WriteLoaderOptionFile(kOptionFileName, *lines)) {
        arguments_ = SplitCommandLine(platform::Format(kLoaderCommandFormat, kOptionFileName));
    } else {
        // Each option an argument of its own, so a path with blanks stays whole.
        arguments_ = {"kelbo"};
        arguments_.insert(arguments_.end(), lines->begin(), lines->end());
    }
    return true;
}

void FirmwareDownload::RunTool() {
    // Set so the signature watch leaves the device alone; closing the bus
    // uncouples every device and clears it again.
    UncouplingPending = true;
    main_.CloseTarnBus();
    GwProcessPendingEvents();
    GwCore* progress = GwRcMgr::load(call_.GetMainWindow(), kFirmwareProgressWindow, 1);
    if (progress != nullptr) progress->show();

    const char* failure = RunLoaderTool(arguments_);
    GwCore* mainWindow = call_.GetMainWindow();
    if (mainWindow != nullptr && mainWindow->is_alive() && mainWindow->frame_state() == GwSTATE_MINIMIZED) {
        mainWindow->restore();
    }
    if (failure != nullptr) {
        ShowErrorText(MainStatement(kToolFailedError, failure).c_str());
    } else if (GwSlider* slider = dynamic_cast<GwSlider*>(TheLoaderConsole().Slider())) {
        slider->set_value(slider->end());
    }
    TheLoaderConsole().SetControls({});
    if (progress != nullptr && progress->is_alive()) {
        progress->hide();
        progress->destroy();
    }
    const bool reopened = main_.OpenTarnBus(baud_, port_, true);
    if (failure != nullptr) {
        // The drive that was coupled before the download still runs its own
        // firmware after a failed switch: it is coupled again, so that the
        // device list and the active device agree; a drive that no longer
        // answers leaves both empty.
        if (reopened && warm_) {
            Reconnect();
            DataBus* bus = main_.GetActiveBus();
            if (startAddress_ >= 0 && bus != nullptr && bus->GetDevice(startAddress_) != nullptr) {
                main_.SetActiveDevice(startAddress_);
                return;
            }
        }
        RebuildDeviceList();
        return;
    }
    if (reopened) Reconnect();
    if (startAddress_ < 0) startAddress_ = main_.FoundDevices()[0];
    DataBus* bus = main_.GetActiveBus();
    if (startAddress_ < 0 || bus == nullptr || bus->GetDevice(startAddress_) == nullptr) {
        ShowInfoMessage(kNoDeviceFoundInfo);
    } else {
        main_.SetActiveDevice(startAddress_);
        ReportLoadedFirmware(main_, warm_);
    }
}

void FirmwareDownload::Reconnect() {
    bool connected = false;
    {
        ProgressMessage progress(kConnectActivity, kConnectProgressMaximum);
        VoidSlider slider;
        for (int attempt = 1; attempt <= kConnectTries && !connected; ++attempt) {
            progress.SetValue(static_cast<double>(attempt));
            if (attempt > 1) WaitMilliseconds(kConnectRetryMs);
            DataBus* bus = main_.GetActiveBus();
            connected = bus != nullptr && bus->ConnectDevice(&slider);
        }
    }
    if (connected) main_.SearchDevice();
}

}  // namespace

int CB_LoadFirmwareBrenta(WindowCallContext& call, GwCore*, GwEvent*, GwUD) {
    if (RefusedForLevel("CB_LoadFirmwareBrenta", call.GetMainWindow())) return 1;
    Main* main = GetMain();
    if (main == nullptr) return 1;
    {
        DeviceBusyGuard busy;
        FirmwareDownload download(call);
        const int result = download.Run();
        if (!download.SearchChosen()) return result;
    }
    // The device is searched as Device > Search device does, and the
    // download starts again, in the world of the search, on the device
    // found at the same address.
    const int address = main->GetActiveAddress();
    main->UncoupleAllDevices();
    main->SearchDevice();
    DataBus* bus = main->GetActiveBus();
    if (address < 0 || bus == nullptr || bus->GetDevice(address) == nullptr || !main->SetActiveDevice(address))
        return 1;
    return WithCallContext<CB_LoadFirmwareBrenta>(call.GetMainWindow(), nullptr, GwUD());
}

const GwFuncDesc* FirmwareDownloadCallbacks() {
    static const GwFuncDesc kCallbacks[] = {
        {"CB_ShowDeviceClass", CB_ShowDeviceClass},
        {"CB_ChooseDeviceClass", CB_ChooseDeviceClass},
        {"CB_CancelChooseDeviceClass", CB_CancelChooseDeviceClass},
        {"CB_ShowFirmldProgress", CB_ShowFirmldProgress},
        {"CB_CloseFirmldProgress", CB_CloseFirmldProgress},
        {"CB_SetDumpAddress", CB_SetDumpAddress},
        {"CB_IncrementAdr", CB_IncrementAdr},
        {"CB_DecrementAdr", CB_DecrementAdr},
        {"CB_HideDump", CB_HideDump},
        {nullptr, nullptr},
    };
    return kCallbacks;
}
