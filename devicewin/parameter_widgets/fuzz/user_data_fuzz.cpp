// Fuzz target of the user-data grammars of window files: the first input
// byte picks the grammar (a plain status-lamp condition, an extended one, a
// show or enable condition, a spreadsheet's column titles, a set-and-wait
// button's user data and aux text), the rest is the text.
//
// Every grammar gives the same parts for the same text. What it reads,
// written out again in its plain form, reads back as the same parts: the
// lamp terms with their parameters, elements, values and links, a
// condition's operand, operator and literal. The pieces of a text split at
// its separators join back to the text: the titles at their bars, the wait
// texts at their first two semicolons. A lamp condition has no more terms
// than pieces (or links) to hold them, and its links are only '&' and '|'.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "devicewin/parameter_widgets/conditions.h"
#include "devicewin/parameter_widgets/para_spreadsheet.h"
#include "devicewin/parameter_widgets/status_leds.h"
#include "devicewin/window_frame/set_para_wait.h"

namespace {

void Require(bool condition) {
    if (!condition) std::abort();
}

bool SameNumber(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

bool SameTerms(const std::vector<LedTerm>& a, const std::vector<LedTerm>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const LedTerm& x, const LedTerm& y) {
        return x.Parameter == y.Parameter && x.Element == y.Element && x.Link == y.Link &&
               SameNumber(x.Wanted, y.Wanted);
    });
}

std::string Written(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

size_t Count(const std::string& text, char c) { return static_cast<size_t>(std::count(text.begin(), text.end(), c)); }

void CheckPlainLed(const std::string& text) {
    const std::vector<LedTerm> terms = ParseLedCondition(text);
    Require(SameTerms(terms, ParseLedCondition(text)));
    // One term for every piece between semicolons that has an '='.
    size_t pieces = 0;
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find(';', start);
        if (end == std::string::npos) end = text.size();
        if (text.find('=', start) < end) ++pieces;
        start = end + 1;
    }
    Require(terms.size() == pieces);
    std::string rewritten;
    for (const LedTerm& term : terms) {
        Require(term.Element == 0 && term.Link == '&');
        if (!rewritten.empty()) rewritten += ';';
        rewritten += std::to_string(term.Parameter) + "=" + Written(term.Wanted);
    }
    Require(SameTerms(ParseLedCondition(rewritten), terms));
}

void CheckExtendedLed(const std::string& text) {
    const ExtendedLedCondition parsed = ParseExtendedLedCondition(text);
    const ExtendedLedCondition again = ParseExtendedLedCondition(text);
    Require(again.Mode == parsed.Mode && again.Found == parsed.Found && SameTerms(again.Terms, parsed.Terms));
    Require(parsed.Mode == (text.empty() ? '\0' : text[0]));
    Require(parsed.Terms.size() <= 1 + Count(text, '&') + Count(text, '|'));
    if (text.size() <= 1) Require(parsed.Terms.empty() && parsed.Found == ExtendedLedCondition::Fault::kNone);
    for (size_t i = 0; i < parsed.Terms.size(); ++i) {
        const char link = parsed.Terms[i].Link;
        Require(i == 0 ? link == '&' : (link == '&' || link == '|'));
    }
    if (parsed.Found != ExtendedLedCondition::Fault::kNone || parsed.Terms.empty()) return;
    std::string rewritten(1, parsed.Mode);
    for (size_t i = 0; i < parsed.Terms.size(); ++i) {
        const LedTerm& term = parsed.Terms[i];
        if (i > 0) rewritten += term.Link;
        rewritten += std::to_string(term.Parameter) + "[" + std::to_string(term.Element) + "]=" + Written(term.Wanted);
    }
    const ExtendedLedCondition reread = ParseExtendedLedCondition(rewritten);
    Require(reread.Mode == parsed.Mode && reread.Found == ExtendedLedCondition::Fault::kNone);
    Require(SameTerms(reread.Terms, parsed.Terms));
}

void CheckCondition(const std::string& text) {
    const std::optional<ParsedCondition> parsed = ParseCondition(text);
    const std::optional<ParsedCondition> again = ParseCondition(text);
    Require(parsed.has_value() == again.has_value());
    // A condition needs its operand, operator and literal: two blanks.
    Require(parsed.has_value() == (Count(text, ' ') >= 2));
    if (!parsed) return;
    Require(again->Parameter == parsed->Parameter && again->Element == parsed->Element &&
            again->Operator == parsed->Operator && again->Literal == parsed->Literal);
    Require(parsed->Operator.find(' ') == std::string::npos);
    Require(text.size() >= parsed->Literal.size() &&
            text.compare(text.size() - parsed->Literal.size(), std::string::npos, parsed->Literal) == 0);
    const std::string rewritten = std::to_string(parsed->Parameter) + "[" + std::to_string(parsed->Element) + "] " +
                                  parsed->Operator + " " + parsed->Literal;
    const std::optional<ParsedCondition> reread = ParseCondition(rewritten);
    Require(reread && reread->Parameter == parsed->Parameter && reread->Element == parsed->Element &&
            reread->Operator == parsed->Operator && reread->Literal == parsed->Literal);
}

void CheckTitles(const std::string& text) {
    const std::vector<std::string> titles = SplitSheetTitles(text);
    Require(titles == SplitSheetTitles(text));
    Require(titles.size() == (text.empty() ? 0 : Count(text, '|') + 1));
    std::string joined;
    for (size_t i = 0; i < titles.size(); ++i) {
        Require(titles[i].find('|') == std::string::npos);
        if (i > 0) joined += '|';
        joined += titles[i];
    }
    Require(joined == text);
    for (const std::string& title : titles) {
        const SheetColumnTitle column = ParseColumnTitle(title);
        Require(column.Text.find("%U_") == std::string::npos);
        Require(title.compare(0, column.Text.size(), column.Text) == 0);
        Require(column.HasUnit ? title.compare(column.Text.size(), 3, "%U_") == 0 : column.Text == title);
        if (!column.HasUnit) Require(column.UnitParameter == 0);
    }
}

void CheckWait(const std::string& text) {
    // The user data up to the first line feed, the aux text after it.
    const size_t feed = text.find('\n');
    const std::string userData = text.substr(0, feed);
    const std::string aux = feed == std::string::npos ? std::string() : text.substr(feed + 1);

    const ParaWaitRequest request = ParseParaWait(userData);
    const ParaWaitRequest again = ParseParaWait(userData);
    Require(again.Parameter == request.Parameter && SameNumber(again.Value, request.Value) &&
            again.Waits == request.Waits && again.Kind == request.Kind && again.Target == request.Target &&
            again.TimeoutMs == request.TimeoutMs && again.Levels == request.Levels);
    std::vector<std::string> words;
    for (size_t start = userData.find_first_not_of(' '); start != std::string::npos;
         start = userData.find_first_not_of(' ', start)) {
        const size_t end = userData.find(' ', start);
        words.push_back(userData.substr(start, end == std::string::npos ? std::string::npos : end - start));
        start = end;
    }
    Require(request.Waits == (words.size() >= 3 && words[2] == "WAIT"));
    Require(request.Value == std::trunc(request.Value));
    if (!request.Waits)
        Require(request.Kind.empty() && request.Target == 0 && request.TimeoutMs == 0 && request.Levels == 0);
    if (request.Waits) Require(request.Kind == (words.size() > 3 ? words[3] : ""));

    const ParaWaitTexts texts = SplitParaWaitTexts(aux);
    Require(texts.Activity.find(';') == std::string::npos && texts.Timeout.find(';') == std::string::npos);
    const size_t semicolons = Count(aux, ';');
    std::string joined = texts.Activity;
    if (semicolons >= 1) joined += ";" + texts.Timeout;
    if (semicolons >= 2) joined += ";" + texts.Final;
    Require(joined == aux);
    if (semicolons < 2) Require(texts.Final.empty());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    switch (data[0] % 5) {
        case 0:
            CheckPlainLed(text);
            break;
        case 1:
            CheckExtendedLed(text);
            break;
        case 2:
            CheckCondition(text);
            break;
        case 3:
            CheckTitles(text);
            break;
        default:
            CheckWait(text);
            break;
    }
    return 0;
}
