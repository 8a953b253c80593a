// The parameter print wizard: its four pages, the comment window, the print
// run and the preview, and the state they share for the program's run.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "paratools/print/para_print_job.h"
#include "paratools/print/para_print_settings.h"
#include "toolkit/core/gw_event.h"
#include "toolkit/core/gw_func_desc.h"

class GwCore;
class ParaBase;
class WindowCallContext;

inline constexpr char kUserPrintDefinesSection[] = "user_print_defines";
inline constexpr char kSpreadsheetStartFailedText[] = "Sorry, cannot start Microsoft Excel!";

struct PrintWizardState {
    // Shared with the print jobs made on it.
    std::shared_ptr<ParaPrintSettings> settings;
    // The base being printed, and the one its opener offered for the next
    // page 0 (see OfferPrintBase).
    PrintBaseRef base;
    PrintBaseRef offered;
    int formatIndex = 0;
    int destination = 0;  // 0 printer, 1 spreadsheet file, 2 text file
    std::string outputPath;
    std::string rememberedDirectory;
    PrintFrameTexts frame;
    std::vector<PrintProperty> properties;
    std::unique_ptr<ParaPrintJob> printJob;
    std::unique_ptr<ParaPrintJob> previewJob;
};

// The wizard's state; emptied between tests.
PrintWizardState& ThePrintWizard();

// Hands the owner of the base that the opener then gives page 0 as its user
// data: page 0 takes the base only when its user data is this base, and
// holds it weakly from then on. A device's base is printed while `world`
// (the opening call's, without its window) is unchanged; a file's base has
// no world (a default one).
void OfferPrintBase(const std::shared_ptr<ParaBase>& base, const CallWorld& world);

// The print run from a wizard page, the window of the call.
void RunParaPrint(const WindowCallContext& call);

int CB0_CreatePrintPara0(GwCore* widget, GwEvent* event, GwUD userData);
int CB0_ShowPrintPara0(GwCore* widget, GwEvent* event, GwUD userData);
int CB0_NewFormat(GwCore* widget, GwEvent* event, GwUD userData);
int CB0_SetPrinter(GwCore* widget, GwEvent* event, GwUD userData);
int CB0_SetExcel(GwCore* widget, GwEvent* event, GwUD userData);
int CB0_SetAscii(GwCore* widget, GwEvent* event, GwUD userData);
int CB0_IncludeComment(GwCore* widget, GwEvent* event, GwUD userData);
int CB0_SetComment(GwCore* widget, GwEvent* event, GwUD userData);
int CB0_StartAssi(GwCore* widget, GwEvent* event, GwUD userData);
int CB0_StartPrint(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData);
int CB0_ShowPrint(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData);
int CB1_CreatePrintPara1(GwCore* widget, GwEvent* event, GwUD userData);
int CB1_ShowPrintPara1(GwCore* widget, GwEvent* event, GwUD userData);
int CB1_SetRowProp(GwCore* widget, GwEvent* event, GwUD userData);
int CB1_SelectAll(GwCore* widget, GwEvent* event, GwUD userData);
int CB1_SelectNone(GwCore* widget, GwEvent* event, GwUD userData);
int CB1_SaveRowProp(GwCore* widget, GwEvent* event, GwUD userData);
int CB1_Next(GwCore* widget, GwEvent* event, GwUD userData);
int CB1_ShowPrint(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData);
int CB2_CreatePrintPara2(GwCore* widget, GwEvent* event, GwUD userData);
int CB2_SetRowGroup(GwCore* widget, GwEvent* event, GwUD userData);
int CB2_SelectAll(GwCore* widget, GwEvent* event, GwUD userData);
int CB2_SelectNone(GwCore* widget, GwEvent* event, GwUD userData);
int CB2_SaveRowGroup(GwCore* widget, GwEvent* event, GwUD userData);
int CB2_Next(GwCore* widget, GwEvent* event, GwUD userData);
int CB2_ShowPrint(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData);
int CB2_Back(GwCore* widget, GwEvent* event, GwUD userData);
int CB3_CreatePrintPara3(GwCore* widget, GwEvent* event, GwUD userData);
int CB3_Next(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData);
int CB3_Back(GwCore* widget, GwEvent* event, GwUD userData);
int CB3_ShowPrint(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData);
int CB4_Create(GwCore* widget, GwEvent* event, GwUD userData);
int CB4_Expose(GwCore* widget, GwEvent* event, GwUD userData);
// The preview's own close button: ends its modal run.
int CB4_Close(GwCore* widget, GwEvent* event, GwUD userData);

// Every callback of the wizard's pages, the comment window and the preview,
// ended by the null entry; the program joins it into its tables.
const GwFuncDesc* PrintWizardCallbacks();
