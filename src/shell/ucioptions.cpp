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

// A whole number between low and high, written as digits with an optional minus and nothing else.
bool ReadSpin(const char* text, int low, int high, int& value) {
    const char* p = text + (*text == '-');
    if (!*p) return false;
    for (const char* q = p; *q; ++q)
        if (*q < '0' || *q > '9') return false;
    value = ParseNumber(text);
    return value >= low && value <= high;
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
// them; returns the text after "value" without its leading blanks, or the end of the text.
const char* SplitNameAndValue(const char* text, char* name, size_t size) {
    size_t length = 0;
    name[0] = '\0';
    for (;;) {
        while (*text == ' ' || *text == '\t') ++text;
        const char* end = text;
        while (*end && *end != ' ' && *end != '\t') ++end;
        const size_t word = size_t(end - text);
        if (word == 0) return text;
        if (word == 5 && std::strncmp(text, "value", 5) == 0) {
            while (*end == ' ' || *end == '\t') ++end;
            return end;
        }
        if (length + word + 2 < size) {
            if (length) name[length++] = ' ';
            std::memcpy(name + length, text, word);
            name[length += word] = '\0';
        }
        text = end;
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
    while (*arguments == ' ' || *arguments == '\t') ++arguments;
    if (std::strncmp(arguments, "name", 4) != 0 || (arguments[4] != ' ' && arguments[4] != '\t')) {
        PrintMessage("info string setoption needs: name N [value V]");
        return;
    }
    char name[64];
    const char* value = SplitNameAndValue(arguments + 4, name, sizeof name);
    // A value may end in blanks that mean nothing.
    char valueText[64];
    size_t length = std::strlen(value);
    while (length && (value[length - 1] == ' ' || value[length - 1] == '\t')) --length;
    if (length >= sizeof valueText) length = sizeof valueText - 1;
    std::memcpy(valueText, value, length);
    valueText[length] = '\0';
    for (int option = 0; option < OptionCount; ++option) {
        if (!SameIgnoringCase(name, OptionNames[option])) continue;
        if (!Apply(option, valueText)) PrintMessage("info string %s: bad value \"%s\"", OptionNames[option], valueText);
        return;
    }
    PrintMessage("info string no option named \"%s\"", name);
}
