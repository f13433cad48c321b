// The engine's options, one table for both protocols: UCI offers them in its answer to "uci" and
// sets them with "setoption"; xboard announces them as option features in its answer to
// "protover" and sets them with "option", and sets the hash size with "memory". Each defaults to
// the value kolva.ini gave (or the engine's default) and changes what that key changes.
#pragma once

// One "option name ..." line per option, with the values now in force as defaults.
void WriteUciOptions();
// The arguments of "setoption": "name N [value V]", the name possibly of several words.
void SetUciOption(const char* arguments);

// One "feature option=..." line per option the xboard protocol sets by name (the hash size is
// its "memory"), with the values now in force as defaults.
void WriteXboardOptionFeatures();
// The argument of xboard's "option": "NAME=VALUE", or "NAME" for a button. False, with nothing
// changed, for a name or a value the table does not take.
bool SetXboardOption(const char* text);
// The argument of xboard's "memory": megabytes for the hash table, by the rule of the Hash option.
bool SetXboardMemory(const char* text);
// The argument of xboard's "cores": the threads of each search, brought into the Threads option's
// range (a machine may have more cores than it takes).
bool SetXboardCores(const char* text);
