// The options and what each one sets: Hash the transposition table (rebuilt as kolva.ini's "hash"
// builds it), Threads the threads of each search ("threads"; xboard's "cores", which XBoard sends
// to an engine that announces smp=1), OwnBook the book switch ("book"), Ponder (UCI's) only what
// the interface says (the engine ponders whenever a "go ponder" asks it to), Style the evaluation's
// style weight (the "style" command), QuiescenceChecks and NullMoveDepth the search settings of
// "qcd" and "nad", the button Clear Hash forgets everything the search has learned, and MultiPV
// sets the number of lines the search reports, UCI_Chess960 the rules of Chess960 (castling fields
// and castling moves as Chess960 writes them; no book). Each has one name, one range and one action
// whichever protocol sets it; the protocols differ only in how they write a value (a check is
// "true"/"false" in UCI, 1/0 in xboard) and how they refuse one: UCI with an "info string" line,
// xboard with its error line. A refused line changes nothing. Every option set is noted in the log
// with the value then in force.
#include "options.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "board/blanks.h"
#include "board/castling.h"
#include "board/hooks.h"
#include "board/types.h"
#include "book/book.h"
#include "eval/evaluate.h"
#include "io/output.h"
#include "search/searchoptions.h"
#include "search/strength.h"
#include "search/threads.h"
#include "search/tt.h"
#include "shell/charset.h"
#include "shell/settings.h"
#include "shell/ucitokens.h"

namespace {

// The largest Hash a GUI is offered; the table itself is capped by the machine's memory.
constexpr int MaxHashOption = 65536;
constexpr int MaxDepthSetting = 64;

enum class Kind { Spin, Check, Combo, Button };

const char* const StyleChoices[] = {"Normal", "Aggressive", "Conservative", ""};

struct Option {
    const char* name;
    Kind kind;
    int low, high;                // the values it takes; a combo's are the indexes of its choices
    const char* const* choices;   // a combo's, ended by an empty entry
    bool xboardOption;            // set by xboard's "option"; the hash size is xboard's "memory"
    int (*value)();               // the value in force
    bool (*apply)(int value);     // takes a value of the range (a button has none); false when
                                  // the memory it needs could not be had
    const char* uciAnswer;        // UCI's answer once it is set, with the value in force; or none
};

int HashValue() { return hashMegabytes; }
// False when the table of the new size comes without the pawn hash table it is allocated with.
bool ApplyHash(int megabytes) {
    hashMegabytes = megabytes;
    if (AllocateTT() == 0) return true;
    PrintMessage(UciMode ? "info string the pawn hash table could not be had"
                         : "Error (the pawn hash table could not be had): memory");
    return false;
}
int ThreadsValue() { return searchThreads; }
bool ApplyThreads(int threads) {
    SetSearchThreads(threads);
    return true;
}
int BookValue() { return BookEnabled ? 1 : 0; }
bool ApplyBook(int on) {
    BookEnabled = on != 0;
    return true;
}
int ponderOption = 0;
int PonderValue() { return ponderOption; }
bool ApplyPonder(int on) {
    ponderOption = on;
    return true;
}
int StyleValue() {
    return StyleWeight == AggressiveStyle ? 1 : StyleWeight == ConservativeStyle ? 2 : 0;
}
bool ApplyStyle(int choice) {
    SetStyle(StyleChoices[choice]);
    return true;
}
int QuiescenceChecksValue() { return quiescenceCheckDepth; }
bool ApplyQuiescenceChecks(int plies) {
    quiescenceCheckDepth = plies;
    return true;
}
int NullMoveDepthValue() { return nullMoveDepth / OnePly; }
bool ApplyNullMoveDepth(int plies) {
    nullMoveDepth = plies * OnePly;
    return true;
}
int NoValue() { return 0; }
bool ClearHash(int) {
    ClearLearnedState();
    return true;
}
int MultiPVValue() { return multiPVLines; }
bool ApplyMultiPV(int lines) {
    multiPVLines = lines;
    return true;
}
int Chess960Value() { return Chess960 ? 1 : 0; }
bool ApplyChess960(int on) {
    Chess960 = on != 0;
    return true;
}
int LimitStrengthValue() { return limitStrength ? 1 : 0; }
bool ApplyLimitStrength(int on) {
    limitStrength = on != 0;
    return true;
}
int EloValue() { return levelElo; }
bool ApplyElo(int elo) {
    levelElo = elo;
    return true;
}

const Option Options[] = {
    {"Hash", Kind::Spin, 0, MaxHashOption, nullptr, false, HashValue, ApplyHash, "info string Hash %d MB"},
    {"Threads", Kind::Spin, 1, MaxSearchThreads, nullptr, false, ThreadsValue, ApplyThreads, nullptr},
    {"OwnBook", Kind::Check, 0, 1, nullptr, true, BookValue, ApplyBook, nullptr},
    {"Ponder", Kind::Check, 0, 1, nullptr, false, PonderValue, ApplyPonder, nullptr},   // xboard: hard, easy
    {"Style", Kind::Combo, 0, 2, StyleChoices, true, StyleValue, ApplyStyle, nullptr},
    {"QuiescenceChecks", Kind::Spin, 0, MaxDepthSetting, nullptr, true, QuiescenceChecksValue, ApplyQuiescenceChecks,
     nullptr},
    {"NullMoveDepth", Kind::Spin, 0, MaxDepthSetting, nullptr, true, NullMoveDepthValue, ApplyNullMoveDepth, nullptr},
    {"Clear Hash", Kind::Button, 0, 0, nullptr, true, NoValue, ClearHash, nullptr},
    {"MultiPV", Kind::Spin, 1, MaxMultiPV, nullptr, true, MultiPVValue, ApplyMultiPV, nullptr},
    {"UCI_LimitStrength", Kind::Check, 0, 1, nullptr, true, LimitStrengthValue, ApplyLimitStrength, nullptr},
    {"UCI_Elo", Kind::Spin, LowestElo, HighestElo, nullptr, true, EloValue, ApplyElo, nullptr},
    // xboard chooses the rules with "variant"
    {"UCI_Chess960", Kind::Check, 0, 1, nullptr, false, Chess960Value, ApplyChess960, nullptr},
};
const Option& Named(std::string_view name);
const Option& HashOption = Named("Hash");
const Option& ThreadsOption = Named("Threads");

enum class Protocol { Uci, Xboard };

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
    return true;
}

const Option* Find(std::string_view name, Protocol protocol) {
    for (const Option& o : Options)
        if ((protocol == Protocol::Uci || o.xboardOption) && SameIgnoringCase(name, o.name)) return &o;
    return nullptr;
}

// The option of that name, which every protocol's lines reach.
const Option& Named(std::string_view name) { return *Find(name, Protocol::Uci); }

// The value text as the protocol writes it.
const char* ValueText(const Option& o, int value, Protocol protocol) {
    static char text[24];
    switch (o.kind) {
    case Kind::Check: return protocol == Protocol::Uci ? (value ? "true" : "false") : (value ? "1" : "0");
    case Kind::Combo: return o.choices[value];
    case Kind::Button: return "";
    default: std::snprintf(text, sizeof text, "%d", value); return text;
    }
}

// Reads a value of the option's range from its text as the protocol writes it; false for
// anything else. A button takes any text, and ignores it.
bool ReadValue(const Option& o, std::string_view text, Protocol protocol, int& value) {
    switch (o.kind) {
    case Kind::Button: value = 0; return true;
    case Kind::Spin: {
        int64_t number = 0;
        if (!ReadUciNumber(text, number) || number < o.low || number > o.high) return false;
        value = int(number);
        return true;
    }
    default:
        for (int v = o.low; v <= o.high; ++v) {
            if (!SameIgnoringCase(text, ValueText(o, v, protocol))) continue;
            value = v;
            return true;
        }
        return false;
    }
}

OptionOutcome Set(const Option& o, int value, Protocol protocol) {
    if (!o.apply(value)) return OptionOutcome::NoMemory;
    if (protocol == Protocol::Uci && o.uciAnswer) PrintMessage(o.uciAnswer, o.value());
    if (LogFile && o.kind == Kind::Button) LogLine(LogFile, "[option] %s", o.name);
    else if (LogFile) LogLine(LogFile, "[option] %s=%s", o.name, ValueText(o, o.value(), protocol));
    return OptionOutcome::Changed;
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

// The text without the blanks of an xboard command line at its ends.
std::string_view TrimCommandBlanks(std::string_view text) {
    while (!text.empty() && IsWhiteSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsWhiteSpace(text.back())) text.remove_suffix(1);
    return text;
}

}  // namespace

void WriteUciOptions() {
    for (const Option& o : Options) {
        switch (o.kind) {
        case Kind::Spin:
            PrintMessage("option name %s type spin default %d min %d max %d", o.name, o.value(), o.low, o.high);
            break;
        case Kind::Check:
            PrintMessage("option name %s type check default %s", o.name, ValueText(o, o.value(), Protocol::Uci));
            break;
        case Kind::Combo: {
            char vars[128] = "";
            for (int v = o.low; v <= o.high; ++v) {
                std::strncat(vars, " var ", sizeof vars - std::strlen(vars) - 1);
                std::strncat(vars, o.choices[v], sizeof vars - std::strlen(vars) - 1);
            }
            PrintMessage("option name %s type combo default %s%s", o.name, o.choices[o.value()], vars);
            break;
        }
        case Kind::Button: PrintMessage("option name %s type button", o.name); break;
        }
    }
}

OptionOutcome SetUciOption(const char* arguments) {
    // "name" is a word of its own, with something after it.
    if (NextUciWord(arguments) != "name" || !*arguments) {
        PrintMessage("info string setoption needs: name N [value V]");
        return OptionOutcome::Refused;
    }
    char name[64];
    // The value is the rest of the line; blanks at its ends mean nothing.
    const std::string_view value = TrimUciBlanks(SplitNameAndValue(arguments, name, sizeof name));
    char valueText[64];
    const size_t length = value.copy(valueText, sizeof valueText - 1);
    valueText[length] = '\0';
    const Option* o = Find(name, Protocol::Uci);
    int v = 0;
    if (!o) {
        PrintMessage("info string no option named \"%s\"", name);
        return OptionOutcome::Refused;
    }
    if (!ReadValue(*o, valueText, Protocol::Uci, v)) {
        PrintMessage("info string %s: bad value \"%s\"", o->name, valueText);
        return OptionOutcome::Refused;
    }
    return Set(*o, v, Protocol::Uci);
}

// A combo's choices in their order, the one in force marked with "*" where it is not the first
// (an interface takes the first for the default).
void WriteXboardOptionFeatures() {
    for (const Option& o : Options) {
        if (!o.xboardOption) continue;
        switch (o.kind) {
        case Kind::Spin:
            PrintMessage("feature option=\"%s -spin %d %d %d\"", o.name, o.value(), o.low, o.high);
            break;
        case Kind::Check: PrintMessage("feature option=\"%s -check %d\"", o.name, o.value()); break;
        case Kind::Combo: {
            char choices[128] = "";
            for (int v = o.low; v <= o.high; ++v) {
                if (v > o.low) std::strncat(choices, " /// ", sizeof choices - std::strlen(choices) - 1);
                if (v == o.value() && v != o.low) std::strncat(choices, "*", sizeof choices - std::strlen(choices) - 1);
                std::strncat(choices, o.choices[v], sizeof choices - std::strlen(choices) - 1);
            }
            PrintMessage("feature option=\"%s -combo %s\"", o.name, choices);
            break;
        }
        case Kind::Button: PrintMessage("feature option=\"%s -button\"", o.name); break;
        }
    }
}

OptionOutcome SetXboardOption(const char* text) {
    const std::string_view line = TrimCommandBlanks(text);
    const size_t equals = line.find('=');
    const std::string_view name = TrimCommandBlanks(line.substr(0, equals));
    const std::string_view value = equals == std::string_view::npos ? "" : TrimCommandBlanks(line.substr(equals + 1));
    const Option* o = Find(name, Protocol::Xboard);
    int v = 0;
    if (!o) {
        PrintMessage("Error (unknown option): option %s", text);
        return OptionOutcome::Refused;
    }
    if ((o->kind != Kind::Button && equals == std::string_view::npos) || !ReadValue(*o, value, Protocol::Xboard, v)) {
        PrintMessage("Error (bad value): option %s", text);
        return OptionOutcome::Refused;
    }
    return Set(*o, v, Protocol::Xboard);
}

OptionOutcome SetXboardCores(const char* text) {
    int64_t cores = 0;
    if (!ReadUciNumber(TrimCommandBlanks(text), cores)) {
        PrintMessage("Error (bad value): cores %s", text);
        return OptionOutcome::Refused;
    }
    return Set(ThreadsOption, int(std::clamp<int64_t>(cores, ThreadsOption.low, ThreadsOption.high)),
               Protocol::Xboard);
}

OptionOutcome SetXboardMemory(const char* text) {
    int v = 0;
    if (!ReadValue(HashOption, TrimCommandBlanks(text), Protocol::Xboard, v)) {
        PrintMessage("Error (bad value): memory %s", text);
        return OptionOutcome::Refused;
    }
    return Set(HashOption, v, Protocol::Xboard);
}
