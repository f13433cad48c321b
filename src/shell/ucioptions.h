// The options of UCI mode: offered in the answer to "uci", set by "setoption". Each defaults to
// the value kolva.ini gave (or the engine's default) and changes what that key changes.
#pragma once

// One "option name ..." line per option, with the values now in force as defaults.
void WriteUciOptions();

// The arguments of "setoption": "name N [value V]", the name possibly of several words.
void SetUciOption(const char* arguments);
