// The words of a UCI line: one tokenizer and one number reader for every UCI command and option,
// so that a blank (a space, a tab or a carriage return) separates words the same way
// everywhere and a GUI's CR LF line end never becomes part of a word.
#pragma once
#include <cstdint>
#include <string_view>

// The text from its first character that is no blank.
const char* SkipUciBlanks(const char* text);
// The next word of the text, which moves past it; empty at the end.
std::string_view NextUciWord(const char*& text);
// The text without the blanks at its ends.
std::string_view TrimUciBlanks(std::string_view text);

// An optional minus and decimal digits, nothing else; the magnitude saturates at the limit.
// False for anything else, the value then unchanged.
bool ReadUciNumber(std::string_view word, int64_t& value, int64_t limit = INT32_MAX);

// The index of the word in the table (ended by an empty entry), compared ignoring the case of
// ASCII letters; -1 when it is not there.
int UciWordIndex(std::string_view word, const char* const* table);
