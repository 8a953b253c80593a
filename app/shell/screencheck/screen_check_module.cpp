// The screen check's "TestTool" module: test equipment that the check script
// drives while torvan runs with the screen renderer under a virtual X server.
// The script writes a command file; a toolkit timer reads it, acts in the
// model (fixture windows, boxes, a print) and writes the reply beside it. What
// the user does comes from synthetic X input, never from here: the module
// only reports what the model holds and where the renderer shows it.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/main/main_access.h"
#include "app/services/activity_message.h"
#include "app/services/message_box.h"
#include "app/services/services_hooks.h"
#include "app/services/user_level.h"
#include "app/services/window_handler.h"
#include "app/shell/startup_sequence.h"
#include "families/setup_contexts/setup_context.h"
#include "families/setup_contexts/setup_context_slot.h"
#include "parameters/parabase/para_base.h"
#include "platform/base/format.h"
#include "platform/system/clock.h"
#include "platform/system/dynamic_library.h"
#include "toolkit/core/gw_button.h"
#include "toolkit/core/gw_core.h"
#include "toolkit/core/gw_edit.h"
#include "toolkit/core/gw_frame.h"
#include "toolkit/core/gw_interaction.h"
#include "toolkit/core/gw_multi_list.h"
#include "toolkit/core/gw_rcmgr.h"
#include "toolkit/core/gw_ref.h"
#include "toolkit/core/gw_screen.h"
#include "toolkit/core/gw_slider.h"
#include "toolkit/draw/gw_drawing.h"
#include "toolkit/draw/gw_printer.h"
#include "toolkit/menus/gw_menu_item.h"

namespace {

constexpr uint32_t kPollMs = 50;
constexpr char kFixtureWindow[] = "ScreenFixture";

using WalkFunction = int (*)(const char*);
using LocateFunction = int (*)(const char*, int*);
using TextFunction = int (*)(const char*, char*, int);
using FindingsFunction = int (*)(GwCore*, const char*, const char*);
using CaptureFunction = int (*)(GwCore*, const char*);

// The renderer that torvan loaded (the same handle again).
template <typename T>
T Renderer(const char* name) {
    static platform::ModuleHandle module = platform::LoadLibraryA("torvan_screen");
    return reinterpret_cast<T>(platform::GetProcAddress(module, name));
}

uint64_t NowMs() { return platform::TheClock().NowUs() / 1000; }

void WriteFile(const std::string& path, const std::string& text) {
    const std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::trunc);
        out << text;
    }
    std::rename(temporary.c_str(), path.c_str());
}

class Watcher : public GwObserver {
public:
    void PropertyChanged(GwCore* widget, GwProperty property) override;
    // Items of the device menu, also those the program makes again when the
    // menu opens, record the address their click runs with.
    void WidgetCreated(GwCore* widget) override;
    void EffectNoted(const GwEffect& effect) override {
        if (effect.what == "beep") ++beeps;
    }
    int beeps = 0;
    // Error boxes shown since the program started.
    int errorBoxes = 0;
};

struct ScreenCheckState {
    std::string Dir;
    std::map<std::string, std::string> Values;
    int LastCommand = 0;
    GwRef<> Ticker;
    GwRef<> Runner;
    GwRef<> Fixture;
    std::string Pending;  // a command that runs a box or dialog
    uint64_t FirstShowMs = 0;
    Watcher ShowWatcher;
    int Clicks = 0;
    std::vector<long> Chosen;
    // The start-up sequence begins when the main window's timer (started at
    // its first show) has run and stopped itself.
    bool MainTimerSeen = false;
    // While the windows are looked at one by one: a box or note that one of
    // them opens is noted and answered with Cancel, so the look goes on.
    bool Inspecting = false;
    std::vector<std::string> Boxes;
    // Frames in a modal run before the look began (the main window's own
    // run): never ended by it.
    std::vector<GwRef<>> RunningBefore;
    GwRef<> Inspected;
};

// No reset hook: the module is loaded only into the program the screen check
// runs (never into a test), and may be unloaded again, which a registered
// hook would outlive.
ScreenCheckState& State() {
    static ScreenCheckState state;
    return state;
}

void Watcher::PropertyChanged(GwCore* widget, GwProperty property) {
    if (property == GwProperty::kShown && widget != nullptr && widget->is_shown() &&
        widget->definition_name() == "x_ErrorBox") {
        ++errorBoxes;
    }
    if (property == GwProperty::kShown && State().FirstShowMs == 0 && widget != nullptr &&
        widget->name() == "MainWindow" && widget->is_shown()) {
        State().FirstShowMs = NowMs();
    }
}

int RecordChoice(GwCore* widget, GwEvent* event, GwUD address) {
    State().Chosen.push_back(address.integer());
    GwCallback program = GwRcMgr::lookup_function("CB_ChooseDevice");
    return program != nullptr ? program(widget, event, address) : 1;
}

void RecordChoices(GwCore* item) {
    GwCallback program = GwRcMgr::lookup_function("CB_ChooseDevice");
    if (program != nullptr && item->parent() != nullptr && item->parent()->name() == "M_ChooseDevice" &&
        item->lookup_callback(GwCB_ACTIVATE) == program)
        item->set_callback(GwCB_ACTIVATE, RecordChoice, GwUD(std::atol(item->name().c_str())));
}

void Watcher::WidgetCreated(GwCore* widget) { RecordChoices(widget); }

GwCore* VisibleFrame(const std::string& definition) {
    GwCore* found = nullptr;
    for (GwCore* frame : GwStackingOrder()) {
        if (frame->definition_name() == definition && frame->is_visible()) found = frame;
    }
    return found;
}

// What the keyboard job reads: the widget that has the keyboard in the
// model, and the parameter editor's highlighted row with its number.
void KeyboardStatus(std::ostream& out) {
    const GwCore* focus = GwCore::focus_widget();
    out << "focus=" << (focus != nullptr ? focus->identifier() : std::string()) << "\n";
    int dialogs = 0;
    for (GwCore* frame : GwStackingOrder()) {
        if (frame->definition_name() == "ParaEdit" && frame->is_visible()) ++dialogs;
    }
    out << "paraedit_open=" << dialogs << "\n";
    GwCore* editor = VisibleFrame("ParameterEditor");
    auto* list = editor != nullptr ? dynamic_cast<GwMultiList*>(editor->child("ParaList")) : nullptr;
    if (list == nullptr) return;
    const int row = list->first_selected();
    out << "paralist_row=" << row << "\n";
    out << "paralist_number=" << (row >= 0 ? list->cell(row, 0) : std::string()) << "\n";
}

std::string Status() {
    std::ostringstream out;
    KeyboardStatus(out);
    GwCore* main = GetMainWindow();
    out << "startup=" << (StartupStepsFinished ? 1 : 0) << "\n";
    out << "first_show_ms=" << State().FirstShowMs << "\n";
    out << "error_boxes=" << State().ShowWatcher.errorBoxes << "\n";
    for (const auto& [key, value] : State().Values) out << key << "=" << value << "\n";
    if (main != nullptr) {
        const GwRect r = main->rect();
        out << "title=" << main->title() << "\n";
        out << "main_rect=" << r.x << "," << r.y << "," << r.width << "," << r.height << "\n";
        out << "main_visible=" << (main->is_visible() ? 1 : 0) << "\n";
    }
    GwCore* exitWindow = VisibleFrame("ExitTorvel");
    out << "exit_visible=" << (exitWindow != nullptr ? 1 : 0) << "\n";
    if (exitWindow != nullptr) out << "exit_title=" << exitWindow->title() << "\n";
    for (const char* box : {"x_QuestionBox",
                            "x_InfoBox",
                            "x_ErrorBox",
                            "x_WarningBox",
                            "AnimatedStateMessage",
                            "NonAnimatedStateMessage"}) {
        GwCore* frame = VisibleFrame(box);
        out << box << "=" << (frame != nullptr ? frame->identifier() : std::string()) << "\n";
    }
    if (GwCore* net = VisibleFrame("NetList")) {
        const GwRect r = net->rect();
        out << "netlist=" << net->title() << "\n";
        out << "netlist_pos=" << r.x << "," << r.y << "\n";
        out << "netlist_size=" << r.width << "," << r.height << "\n";
    }
    if (GwCore* compare = VisibleFrame("ParaCompare")) out << "compare=" << compare->title() << "\n";
    // Whether the parameter editor shows its list as not available (its
    // device silent) or values it reads.
    if (GwCore* editor = VisibleFrame("ParameterEditor")) {
        const GwCore* list = editor->frame_child("ParaList");
        out << "editor_unavailable=" << (list != nullptr && list->is_unavailable() ? 1 : 0) << "\n";
    }
    // What a dead line leaves of its drives: whether the docked I/O pane's
    // ENPO lamp shows as not available, and the network list's state of
    // each drive.
    if (GwCore* io = main != nullptr ? main->frame_child("Ruvex_IO_State") : nullptr) {
        const GwCore* enpo = io->child("enpo");
        out << "io_unavailable=" << (enpo != nullptr && enpo->is_unavailable() ? 1 : 0) << "\n";
    }
    if (GwCore* net = VisibleFrame("NetList")) {
        auto* rows = dynamic_cast<GwMultiList*>(net->child("DeviceList"));
        out << "netlist_states=";
        for (int row = 0; rows != nullptr && row < rows->row_count(); ++row) out << rows->cell(row, 3) << "|";
        out << "\n";
    }
    if (GwCore* monitor = VisibleFrame("BusMonitor")) out << "busmonitor=" << monitor->identifier() << "\n";
    out << "user_level=" << GetUserLevel() << "\n";
    // How often a device was made active: a choice of the device box counts.
    if (Main* program = GetMain()) out << "activations=" << program->GetActivationCount() << "\n";
    out << "siomonitor_open=" << (VisibleFrame("SioMonitor") != nullptr ? 1 : 0) << "\n";
    // The panes the View menu holds shown.
    if (GwCore* view = main != nullptr ? main->child("View") : nullptr) {
        int checked = 0;
        for (GwCore* item : view->children()) {
            auto* toggle = dynamic_cast<GwToggleItem*>(item);
            if (toggle != nullptr && item->is_shown() && toggle->value() != 0) ++checked;
        }
        out << "view_checked=" << checked << "\n";
    }
    if (GwCore* net = VisibleFrame("NetList")) {
        GwCore* alias = net->child("AD_Alias");
        out << "alias=" << (alias != nullptr ? alias->text() : std::string()) << "\n";
    }
    if (GwCore* dialog = VisibleFrame("ParaEdit")) {
        GwCore* number = dialog->child("Number");
        out << "paraedit=" << (number != nullptr ? number->text() : std::string()) << "\n";
        out << "paraedit_title=" << dialog->title() << "\n";
    }
    // The manual control window: the actual value's gauge and which of Start,
    // Stop, Reverse and Halt are offered (1) or not (0).
    if (GwCore* control = VisibleFrame("DeviceControl")) {
        auto* actual = dynamic_cast<GwSlider*>(control->child("ActVal"));
        out << "control_act=" << (actual != nullptr ? actual->value() : -1.0) << "\n";
        out << "control_keys=";
        for (const char* key : {"Start", "Stop", "Reverse", "Halt"}) {
            GwCore* button = control->child(key);
            out << (button != nullptr && button->is_sensitive() ? 1 : 0);
        }
        out << "\n";
    }
    out << "control_open=" << (VisibleFrame("DeviceControl") != nullptr ? 1 : 0) << "\n";
    if (GwCore* scope = VisibleFrame("DigitalScope")) {
        GwCore* state = scope->child("State");
        out << "scope_state=" << (state != nullptr ? state->text() : std::string()) << "\n";
        // The recorder's settings as the fields show them, and the first
        // live value.
        out << "scope_fields=";
        for (const char* name : {"TrigLevel", "PreTrigVal", "TmBaseVal", "FlashTmVal", "ChAct0"}) {
            GwCore* field = scope->child(name);
            out << (field != nullptr ? field->text() : std::string()) << "|";
        }
        out << "\n";
    }
    out << "scope_open=" << (VisibleFrame("DigitalScope") != nullptr ? 1 : 0) << "\n";
    if (GwCore* plot = VisibleFrame("PlotTool")) out << "plot=" << plot->title() << "\n";
    // The firmware download: its window with its status line, and the
    // device active before and after it.
    GwCore* firmld = VisibleFrame("ProgressFirmld");
    out << "firmld_open=" << (firmld != nullptr ? 1 : 0) << "\n";
    if (firmld != nullptr) {
        GwCore* state = firmld->child("State");
        out << "firmld_state=" << (state != nullptr ? state->text() : std::string()) << "\n";
    }
    out << "progress_message=" << (VisibleFrame("ProgressMessage") != nullptr ? 1 : 0) << "\n";
    if (ProgramView* app = Program()) out << "active_address=" << app->GetActiveAddress() << "\n";
    out << "beeps=" << State().ShowWatcher.beeps << "\n";
    out << "clicks=" << State().Clicks << "\n";
    out << "chosen=";
    for (long a : State().Chosen) out << a << " ";
    out << "\n";
    if (State().Fixture != nullptr) {
        out << "hex=" << State().Fixture->child("HexEdit")->text() << "\n";
        out << "timer_label=" << State().Fixture->child("TimerLabel")->text() << "\n";
        out << "fixture_rect=";
        const GwRect r = State().Fixture->rect();
        out << r.x << "," << r.y << "," << r.width << "," << r.height << "\n";
        const GwPosition scrolled = static_cast<GwDrawing*>(State().Fixture->child("Plot"))->scroll_position();
        out << "plot_scroll=" << scrolled.x << "," << scrolled.y << "\n";
    }
    return out.str();
}

void ExposePlot(GwCore* plot) {
    GwDeviceContext* dc = static_cast<GwDrawing*>(plot)->device_context();
    dc->set_pen("red", 0, 3);
    const GwDimension size = dc->size();
    dc->draw_line(10, 20, size.width - 10, 20);
}

bool ShowFixture() {
    if (State().Fixture != nullptr) {
        State().Fixture->show();
        return true;
    }
    const char* file = std::getenv("TORVAN_SCREENCHECK_FIXTURE");
    if (file == nullptr || !GwRcMgr::use(file)) return false;
    State().Fixture = GwRcMgr::load(GetMainWindow(), kFixtureWindow, 1);
    if (State().Fixture == nullptr) return false;
    // A text from another tool's file, in Windows-1252.
    State().Fixture->child("Foreign")->set_text("Buskapazit\xE4t");
    State().Fixture->child("Press")->bind(GwCB_ACTIVATE, [](GwCore*, GwEvent*) {
        ++State().Clicks;
        return 1;
    });
    State().Fixture->child("Plot")->bind(GwCB_EXPOSE, [](GwCore* plot, GwEvent*) {
        ExposePlot(plot);
        return 1;
    });
    State().Fixture->child("TimerLabel")->bind(GwCB_TIMER, [](GwCore* label, GwEvent*) {
        label->stop_timer();
        label->set_text("after");
        return 1;
    });
    // The device menu's items record the address their click runs with.
    if (GwCore* menu = GetMainWindow() != nullptr ? GetMainWindow()->child("M_ChooseDevice") : nullptr) {
        for (GwCore* item : menu->children()) RecordChoices(item);
    }
    State().Fixture->show();
    return true;
}

// --- every window, opened and looked at ------------------------------------------------

// Lets the renderer show what the model did (several rounds: a window's
// show callbacks start timers and post changes of their own).
void Settle() {
    for (int round = 0; round < 6; ++round) {
        GwAnnounceCreatedWidgets();
        GwGetInteraction().ProcessEvents();
        platform::TheClock().Sleep(10);
    }
}

// The window's findings at its default size, at a larger and at a smaller
// one, each with its capture; a window the user cannot resize is looked at
// as it is. Returns the number of findings.
int Inspect(GwCore* frame, const std::string& name) {
    auto findings = Renderer<FindingsFunction>("torvan_screen_findings");
    auto capture = Renderer<CaptureFunction>("torvan_screen_capture");
    if (findings == nullptr || capture == nullptr) return -1;
    GwRef<> window(frame);
    const std::string file = State().Dir + "/window-findings.txt";
    const std::string pictures = State().Dir + "/windows/";
    const GwDimension own = frame->dimension();
    const GwDimension least = frame->least_usable_size();
    struct Step {
        const char* label;
        GwDimension size;
    };
    // Larger, as far as the screen lets the window manager make it.
    const GwDimension screen = GwScreenSize();
    const GwDimension larger{std::max(own.width, std::min(own.width + 160, screen.width - 40)),
                             std::max(own.height, std::min(own.height + 120, screen.height - 80))};
    const Step steps[] = {
        {"default", own},
        {"larger", larger},
        {"smaller", {std::max(least.width, own.width - 160), std::max(least.height, own.height - 120)}}};
    int total = 0;
    for (const Step& step : steps) {
        if (!window) break;
        if (step.size != own && !(window->is_resizable() && window->follows_resize())) continue;
        if (window->dimension() != step.size) GwUserResizeWindow(window.get(), step.size);
        Settle();
        if (!window) break;
        const GwDimension at = window->dimension();
        const std::string label =
            name + "\t" + step.label + " " + std::to_string(at.width) + "x" + std::to_string(at.height);
        const int n = findings(window.get(), label.c_str(), file.c_str());
        if (n > 0) total += n;
        capture(window.get(), (pictures + name + "_" + step.label + ".png").c_str());
    }
    if (window && window->dimension() != own) GwUserResizeWindow(window.get(), own);
    return total;
}

// The frames of the used definition files whose names begin with one of the
// family digits ("4_X", "4_200_X"); with "-", those without a family.
std::vector<std::string> DefinedWindows(const std::string& families) {
    std::vector<std::string> names;
    static const std::regex frame(R"((?:^|\n)(?:dialogframe|applframe)\s+(\S+))");
    for (const std::string& path : GwRcMgr::used_files()) {
        std::ifstream in(path, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for (auto it = std::sregex_iterator(text.begin(), text.end(), frame); it != std::sregex_iterator(); ++it) {
            const std::string name = (*it)[1].str();
            const bool family = name.size() > 2 && name[1] == '_' && std::isdigit(static_cast<unsigned char>(name[0]));
            if (families == "-" ? !family : family && families.find(name[0]) != std::string::npos)
                names.push_back(name);
        }
    }
    return names;
}

// The visible setup window of the active drive.
GwCore* ActiveSetup() {
    for (GwCore* frame : GwStackingOrder()) {
        const std::string& name = frame->definition_name();
        if (frame->is_visible() && name.size() > 9 && name.compare(name.size() - 9, 9, "SetupMain") == 0) return frame;
    }
    return nullptr;
}

// Every window of the families against the active drive, opened as its
// setup window opens its windows, looked at and closed again; the setup
// window itself where it stands. Writes "windows=N findings" when done.
void InspectFamilies(const std::string& families) {
    State().RunningBefore.clear();
    for (GwCore* frame : GwStackingOrder()) {
        if (frame->in_modal_run()) State().RunningBefore.emplace_back(frame);
    }
    State().Inspecting = true;
    GwRef<> setup(ActiveSetup());
    int total = 0;
    int looked = 0;
    if (!setup) {
        State().Values["windows"] = "no setup window";
        State().Inspecting = false;
        return;
    }
    const std::shared_ptr<DeviceSetupContext> context = SetupContextOf(setup.get());
    total += Inspect(setup.get(), setup->definition_name());
    ++looked;
    for (const std::string& name : DefinedWindows(families)) {
        if (!setup) break;
        // The other firmware line's setup window would take this one's place.
        if (name.find("SetupMain") != std::string::npos) continue;
        State().Values["windows_at"] = name;
        std::ofstream(State().Dir + "/window-progress.txt", std::ios::app) << name << std::endl;
        GwRef<> window(GwRcMgr::load(setup.get(), name.c_str(), 1));
        if (!window) continue;
        AttachSetupContext(window, context);
        window->set_close_mode(GwCLOSE_DESTROY);
        TheWindowHandler().Add(window.get(), 1, nullptr, nullptr, 0);
        window->show();
        Settle();
        if (window && window->is_visible()) {
            total += Inspect(window.get(), name);
            ++looked;
        }
        if (window) window->destroy();
        Settle();
    }
    State().Inspecting = false;
    State().Values["windows"] = std::to_string(looked) + " windows, " + std::to_string(total) + " findings";
}

// The windows open now (the program's own, opened by the check's steps):
// "LABEL" every one, "LABEL DEFINITION..." those of the definitions named.
void InspectOpen(const std::string& arguments) {
    std::istringstream words(arguments);
    std::string label;
    words >> label;
    const std::vector<std::string> only{std::istream_iterator<std::string>(words), {}};
    int total = 0;
    int looked = 0;
    for (GwCore* frame : GwStackingOrder()) {
        // A maximised window has the size the window manager gives it, not
        // one of its own; the fixture is the check's.
        if (!frame->is_visible() || frame->definition_name().empty() || frame->definition_name() == kFixtureWindow ||
            frame->frame_state() == GwSTATE_MAXIMIZED)
            continue;
        if (!only.empty() && std::find(only.begin(), only.end(), frame->definition_name()) == only.end()) continue;
        const int n = Inspect(frame, label + ":" + frame->definition_name());
        if (n > 0) total += n;
        ++looked;
    }
    State().Values["open_windows"] = std::to_string(looked) + " windows, " + std::to_string(total) + " findings";
}

// A box or note a looked-at window opens: noted and cancelled.
void AnswerBoxes() {
    if (!State().Inspecting) return;
    for (GwCore* frame : GwStackingOrder()) {
        if (!frame->in_modal_run() || frame->modal_ended() || frame == GetMainWindow()) continue;
        bool before = false;
        for (const GwRef<>& running : State().RunningBefore) before = before || running.get() == frame;
        if (before) continue;
        GwCore* message = frame->child("Message");
        State().Boxes.push_back(State().Values["windows_at"] + ": " + frame->definition_name() + " " +
                                (message != nullptr ? message->text() : std::string()));
        frame->end_modal(2);
    }
}

// Commands that open a box or dialog run from a timer of their own, so the
// command timer goes on answering while they are up.
void RunPending() {
    const std::string command = State().Pending;
    State().Pending.clear();
    if (command == "question") {
        State().Values["question"] = "open";
        const bool yes = ShowQuestionTextBox("Go on with the check?", State().Fixture);
        State().Values["question"] = yes ? "true" : "false";
    } else if (command == "timerbox") {
        State().Values["timerbox"] = "open";
        State().Fixture->child("TimerLabel")->set_text("before");
        State().Fixture->child("TimerLabel")->start_timer(300);
        ShowInfoTextBox("The label changes while this box is open.", State().Fixture);
        State().Values["timerbox"] = "closed";
    } else if (command == "activitybox") {
        // A question while an activity window is up, as after "File to
        // device": the user answers it with the box's buttons.
        State().Values["activitybox"] = "open";
        ActivMessage busy("Screen check: please wait", State().Fixture);
        const bool yes = ShowQuestionTextBox("Answer this box under the activity window.", State().Fixture);
        State().Values["activitybox"] = yes ? "true" : "false";
    } else if (command.rfind("windows", 0) == 0) {
        State().Values["windows"] = "running";
        InspectFamilies(command.size() > 8 ? command.substr(8) : std::string("-"));
    } else if (command.rfind("openwindows", 0) == 0) {
        State().Values["open_windows"] = "running";
        InspectOpen(command.size() > 12 ? command.substr(12) : std::string("open"));
    } else if (command.rfind("activate ", 0) == 0) {
        // The act of a place reached past the place's own state, as a key
        // bound to it would.
        std::istringstream parts(command.substr(9));
        std::string definition, child;
        parts >> definition >> child;
        GwCore* frame = VisibleFrame(definition);
        GwCore* widget = frame != nullptr ? frame->child(child) : nullptr;
        State().Values["activate"] = widget != nullptr ? "running" : "none";
        if (widget == nullptr) return;
        GwEvent event;
        widget->fire(GwCB_ACTIVATE, event);
        State().Values["activate"] = "done";
    } else if (command == "print") {
        State().Values["print"] = "open";
        GwPrinterContext printer(State().Fixture);
        if (!printer.print_dialog()) {
            State().Values["print"] = "cancelled";
            return;
        }
        bool ok = printer.start_document("Screen check") && printer.start_page();
        printer.draw_text(200, 200, "Screen check");
        ok = printer.end_page() && ok;
        ok = printer.end_document() && ok;
        State().Values["print"] = ok ? "printed" : "failed " + printer.last_error();
    }
}

// "ScreenFixture.Press" names a widget of the fixture window wherever the
// fixture hangs in the tree.
std::string Resolve(const std::string& name) {
    const std::string prefix = std::string(kFixtureWindow) + ".";
    if (State().Fixture == nullptr || name.rfind(prefix, 0) != 0) return name;
    return State().Fixture->identifier() + name.substr(std::string(kFixtureWindow).size());
}

std::string Execute(const std::string& line) {
    std::istringstream in(line);
    std::string verb, argument;
    in >> verb;
    std::getline(in >> std::ws, argument);
    argument = Resolve(argument);
    if (verb == "status") return Status();
    if (verb == "fixture") return ShowFixture() ? "ok\n" : "failed\n";
    if (verb == "walk") {
        auto walk = Renderer<WalkFunction>("torvan_screen_walk");
        const int differences = walk != nullptr ? walk((State().Dir + "/walk.txt").c_str()) : -1;
        return "differences=" + std::to_string(differences) + "\n";
    }
    if (verb == "locate" || verb == "locatein") {
        // locatein DEFINITION CHILD: a child of the visible window of a definition.
        std::string name = argument;
        if (verb == "locatein") {
            std::istringstream parts(argument);
            std::string definition, child;
            parts >> definition >> child;
            GwCore* frame = VisibleFrame(definition);
            GwCore* widget = frame != nullptr ? (child.empty() ? frame : frame->child(child)) : nullptr;
            if (widget == nullptr) return "none\n";
            name = widget->identifier();
        }
        auto locate = Renderer<LocateFunction>("torvan_screen_locate");
        int r[4] = {};
        if (locate == nullptr || locate(name.c_str(), r) == 0) return "none\n";
        return std::to_string(r[0]) + " " + std::to_string(r[1]) + " " + std::to_string(r[2]) + " " +
               std::to_string(r[3]) + "\n";
    }
    if (verb == "text") {
        auto text = Renderer<TextFunction>("torvan_screen_text");
        char shown[512] = {};
        if (text == nullptr || text(argument.c_str(), shown, sizeof shown) == 0) return "none\n";
        return std::string(shown) + "\n";
    }
    if (verb == "resize") {
        int width = 0, height = 0;
        std::istringstream(argument) >> width >> height;
        if (State().Fixture == nullptr) return "failed\n";
        State().Fixture->set_dimension({width, height});
        GwCore* plot = State().Fixture->child("Plot");
        plot->set_dimension({width - 20, height - 130});
        return "ok\n";
    }
    if (verb == "picture") {
        // The plot's picture larger than the plot (0 0: the plot's own size).
        int width = 0, height = 0;
        std::istringstream(argument) >> width >> height;
        if (State().Fixture == nullptr) return "failed\n";
        auto* plot = static_cast<GwDrawing*>(State().Fixture->child("Plot"));
        plot->set_picture_size({width, height});
        plot->invalidate();
        return "ok\n";
    }
    if (verb == "read") {
        // A parameter as the active drive holds it now, read over the bus:
        // the check's own look at the drive, beside what the windows show.
        Main* main = GetMain();
        const std::shared_ptr<ParaBase> base = main != nullptr ? main->ActiveParaBaseRef() : nullptr;
        double value = 0.0;
        if (base == nullptr || !base->IsOnline() || base->ReadValueDouble(std::atoi(argument.c_str()), &value) != 0)
            return "none\n";
        return platform::Format("%g", value) + "\n";
    }
    if (verb == "windows" || verb == "openwindows") {
        if (!State().Pending.empty()) return "failed\n";
        State().Pending = verb + (argument.empty() ? std::string() : " " + argument);
        State().Values[verb == "windows" ? "windows" : "open_windows"] = "starting";
        State().Runner->start_timer(1);
        return "ok\n";
    }
    if (verb == "enabled") {
        // enabled DEFINITION CHILD: 1 or 0 as the model holds it.
        std::istringstream parts(argument);
        std::string definition, child;
        parts >> definition >> child;
        GwCore* frame = VisibleFrame(definition);
        GwCore* widget = frame != nullptr ? frame->child(child) : nullptr;
        if (widget == nullptr) return "none\n";
        return widget->is_enabled() ? "1\n" : "0\n";
    }
    if (verb == "activate") {
        if (!State().Pending.empty()) return "failed\n";
        State().Pending = verb + " " + argument;
        State().Values["activate"] = "starting";
        State().Runner->start_timer(1);
        return "ok\n";
    }
    if (verb == "boxes") {
        std::string all;
        for (const std::string& box : State().Boxes) all += box + "\n";
        return all;
    }
    if (verb == "question" || verb == "timerbox" || verb == "print" || verb == "activitybox") {
        if (State().Fixture == nullptr || !State().Pending.empty()) return "failed\n";
        State().Pending = verb;
        State().Values[verb] = "starting";
        State().Runner->start_timer(1);
        return "ok\n";
    }
    return "unknown\n";
}

int Poll(GwCore*, GwEvent*, GwUD) {
    AnswerBoxes();
    GwCore* main = GetMainWindow();
    if (main != nullptr && main->is_timer_running()) State().MainTimerSeen = true;
    if (main != nullptr && State().MainTimerSeen && !main->is_timer_running() &&
        State().Values.count("startup_ms") == 0)
        State().Values["startup_ms"] = std::to_string(NowMs());
    std::ifstream in(State().Dir + "/command");
    int number = 0;
    std::string line;
    if (!(in >> number) || number <= State().LastCommand) return 1;
    std::getline(in >> std::ws, line);
    State().LastCommand = number;
    WriteFile(State().Dir + "/reply." + std::to_string(number), Execute(line));
    return 1;
}

}  // namespace

extern "C" int init_test_func() {
    const char* dir = std::getenv("TORVAN_SCREENCHECK_DIR");
    if (dir == nullptr || *dir == '\0') return 0;
    State().Dir = dir;
    GwAttachObserver(&State().ShowWatcher);
    State().Ticker = new GwContainer("ScreenCheckCommands", nullptr);
    State().Ticker->hide();
    State().Ticker->set_callback(GwCB_TIMER, Poll);
    State().Ticker->start_timer(kPollMs);
    State().Runner = new GwContainer("ScreenCheckRunner", nullptr);
    State().Runner->hide();
    State().Runner->bind(GwCB_TIMER, [](GwCore* runner, GwEvent*) {
        runner->stop_timer();
        RunPending();
        return 1;
    });
    return 1;
}
