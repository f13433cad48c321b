// The settings read from kolva.ini, and the keyword matcher and number reader that also read
// every command line. The hash size lives in search/tt.h, the book switch in book/book.h, the
// quiescence-check and null-move depths in search/searchoptions.h, the threads in
// search/threads.h, the playing level and the seed of its choices in search/strength.h, the time
// kept in reserve on the clock in io/timecontrol.h.
#pragma once
#include "io/timecontrol.h"   // timeSafetySeconds
#include "search/searchoptions.h"

// Index 0 "protover" also serves the xboard handshake.
extern const char* const SettingsKeywords[];
constexpr int ProtoverKeyword = 0;

// Removes leading blanks; on a match of the first word (case-insensitive) against the table,
// ended by an empty entry, also removes the keyword and the blanks after it and returns its
// index. -1 when nothing matches.
int MatchKeyword(char* text, const char* const* table);

// An optional "-" and decimal digits after leading blanks; 0 without digits. Saturates at the
// limits of int.
int ParseNumber(const char* text);

void ReadSettings();
