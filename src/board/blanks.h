// The blanks of the engine's text input, one named rule for each kind of text, side by side so
// that their differences show. They differ on purpose: a move is read from a line that may have
// anything after it, the settings file, the command lines of the console and xboard and the
// start of a FEN are read as the C library's scanners read text, and a UCI interface on another
// system ends its lines with a carriage return. Kept in the board layer, the lowest one that
// reads text.
#pragma once

// Between the words of a move: a space or a tab.
constexpr bool IsNotationBlank(char c) { return c == ' ' || c == '\t'; }

// The settings file, the keyword matcher and the number readers of the console and xboard
// commands, and the blanks before a FEN: the six white-space characters of the C locale (space,
// tab, newline, vertical tab, form feed, carriage return).
constexpr bool IsWhiteSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Every word of a UCI line: a space, a tab or a carriage return.
constexpr bool IsUciBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }
