// The UCI options and what each one sets: Hash the transposition table (rebuilt as kolva.ini's
// "hash" builds it), OwnBook the book switch ("book"), Style the evaluation's style weight (the
// "style" command), QuiescenceChecks and NullMoveDepth the search settings of "qcd" and "nad",
// and the button Clear Hash forgets everything the search has learned. A bad name or value is
// answered with one "info string" line and changes nothing.
#include "ucioptions.h"

#include <cstdint>
#include <cstring>

#include "board/hooks.h"
#include "board/types.h"
#include "book/book.h"
#include "eval/evaluate.h"
#include "search/options.h"
#include "search/tt.h"
#include "shell/commands.h"
#include "shell/output.h"
#include "shell/settings.h"
#include "shell/startup.h"
#include "shell/ucitokens.h"

namespace {

// The largest Hash a GUI is offered; the table itself is capped by the machine's memory.
constexpr int MaxHashOption = 65536;
constexpr int MaxDepthSetting = 64;

enum OptionIndex { OptHash, OptOwnBook, OptStyle, OptQuiescenceChecks, OptNullMoveDepth, OptClearHash };
constexpr const char* OptionNames[] = {"Hash", "OwnBook", "Style", "QuiescenceChecks", "NullMoveDepth", "Clear Hash"};
constexpr int OptionCount = int(sizeof OptionNames / sizeof OptionNames[0]);

bool SameIgnoringCase(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b)
        if (LowerAscii(*a) != LowerAscii(*b)) return false;
    return *a == *b;
}

const char* StyleName() {
    return StyleWeight == AggressiveStyle ? "Aggressive" : StyleWeight == ConservativeStyle ? "Conservative" : "Normal";
}

// A whole number between low and high, written as UCI writes numbers.
bool ReadSpin(const char* text, int low, int high, int& value) {
    int64_t number = 0;
    if (!ReadUciNumber(text, number) || number < low || number > high) return false;
    value = int(number);
    return true;
}

// Sets one option from its value text; false when the value is not one the option takes.
bool Apply(int option, const char* value) {
    int number = 0;
    switch (option) {
    case OptHash:
        if (!ReadSpin(value, 0, MaxHashOption, number)) return false;
        hashMegabytes = number;
        if (AllocateTT() != 0) {
            PrintMessage("info string the pawn hash table could not be had");
            Shutdown(ExitNoMemory);
        }
        PrintMessage("info string Hash %d MB", hashMegabytes);
        return true;
    case OptOwnBook:
        if (!SameIgnoringCase(value, "true") && !SameIgnoringCase(value, "false")) return false;
        BookEnabled = SameIgnoringCase(value, "true");
        return true;
    case OptStyle:
        if (!SameIgnoringCase(value, "Normal") && !SameIgnoringCase(value, "Aggressive") &&
            !SameIgnoringCase(value, "Conservative"))
            return false;
        SetStyle(value);
        return true;
    case OptQuiescenceChecks:
        if (!ReadSpin(value, 0, MaxDepthSetting, number)) return false;
        quiescenceCheckDepth = number;
        return true;
    case OptNullMoveDepth:
        if (!ReadSpin(value, 0, MaxDepthSetting, number)) return false;
        nullMoveDepth = number * OnePly;
        return true;
    default:
        ClearLearnedState();
        return true;
    }
}

// Copies the words of text up to the word "value" (or the end) into name, one blank between
// them; returns the text after "value", or the end of the text.
const char* SplitNameAndValue(const char* text, char* name, size_t size) {
    size_t length = 0;
    name[0] = '\0';
    for (;;) {
        const std::string_view word = NextUciWord(text);
        if (word.empty() || word == "value") return text;
        if (length + word.size() + 2 < size) {
            if (length) name[length++] = ' ';
            word.copy(name + length, word.size());
            name[length += word.size()] = '\0';
        }
    }
}

}  // namespace

void WriteUciOptions() {
    PrintMessage("option name Hash type spin default %d min 0 max %d", hashMegabytes, MaxHashOption);
    PrintMessage("option name OwnBook type check default %s", BookEnabled ? "true" : "false");
    PrintMessage("option name Style type combo default %s var Normal var Aggressive var Conservative", StyleName());
    PrintMessage("option name QuiescenceChecks type spin default %d min 0 max %d", quiescenceCheckDepth,
                 MaxDepthSetting);
    PrintMessage("option name NullMoveDepth type spin default %d min 0 max %d", nullMoveDepth / OnePly, MaxDepthSetting);
    PrintMessage("option name Clear Hash type button");
}

void SetUciOption(const char* arguments) {
    // "name" is a word of its own, with something after it.
    if (NextUciWord(arguments) != "name" || !*arguments) {
        PrintMessage("info string setoption needs: name N [value V]");
        return;
    }
    char name[64];
    // The value is the rest of the line; blanks at its ends mean nothing.
    const std::string_view value = TrimUciBlanks(SplitNameAndValue(arguments, name, sizeof name));
    char valueText[64];
    const size_t length = value.copy(valueText, sizeof valueText - 1);
    valueText[length] = '\0';
    for (int option = 0; option < OptionCount; ++option) {
        if (!SameIgnoringCase(name, OptionNames[option])) continue;
        if (!Apply(option, valueText)) PrintMessage("info string %s: bad value \"%s\"", OptionNames[option], valueText);
        return;
    }
    PrintMessage("info string no option named \"%s\"", name);
}
