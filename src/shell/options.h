// The engine's options, one table for both protocols: UCI offers them in its answer to "uci" and
// sets them with "setoption"; xboard announces them as option features in its answer to
// "protover" and sets them with "option", and sets the hash size with "memory". Each defaults to
// the value kolva.ini gave (or the engine's default) and changes what that key changes.
#pragma once

// What a line that sets an option did: refused it (with the protocol's answer, nothing changed),
// set it, or found no memory for the table it sizes, which the engine cannot go on without: the
// caller ends the program.
enum class OptionOutcome { Refused, Changed, NoMemory };

// One "option name ..." line per option, with the values now in force as defaults.
void WriteUciOptions();
// The arguments of "setoption": "name N [value V]", the name possibly of several words.
OptionOutcome SetUciOption(const char* arguments);

// One "feature option=..." line per option the xboard protocol sets by name (the hash size is
// its "memory"), with the values now in force as defaults.
void WriteXboardOptionFeatures();
// The argument of xboard's "option": "NAME=VALUE", or "NAME" for a button; refused for a name or
// a value the table does not take.
OptionOutcome SetXboardOption(const char* text);
// The argument of xboard's "memory": megabytes for the hash table, by the rule of the Hash option.
OptionOutcome SetXboardMemory(const char* text);
// The argument of xboard's "cores": the threads of each search, brought into the Threads option's
// range (a machine may have more cores than it takes).
OptionOutcome SetXboardCores(const char* text);
