// Parameter spreadsheets: one column per array parameter (its column id a
// parameter widget name), one row per element (its row id the element
// index), sized from a parameter and filled on a user event; the column
// titles come from the sheet's aux text. Also the value button, which writes
// a fixed number.
#pragma once

#include <string>
#include <vector>

class GwCore;
class GwSpreadSheet;
class GwUD;
struct GwEvent;
class WindowCallContext;

int CB_CreatParaSpreadSheet(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData);
int CB_ShowParaSpreadSheet(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData);
int CB_SetParaValue(WindowCallContext& call, GwCore* widget, GwEvent* event, GwUD userData);
int CB_ResizeSpreadSheet(GwCore* widget, GwEvent* event, GwUD userData);
// The column takes the width the other columns leave (less 18 pixels for
// the frame), when that is more than 1.
void FitSpreadSheetColumn(GwSpreadSheet* sheet, int column);

// The column titles of a sheet's aux text: the texts between vertical bars,
// empty ones kept in their places; none for an empty text.
std::vector<std::string> SplitSheetTitles(const std::string& text);
// A column title: the text before "%U_" and, when the marker is there, the
// number after it (0 for none), whose parameter's value text follows the
// title in brackets.
struct SheetColumnTitle {
    std::string Text;
    bool HasUnit = false;
    int UnitParameter = 0;
};
SheetColumnTitle ParseColumnTitle(const std::string& title);
