// The character set of what the engine writes. Its texts keep their few non-ASCII letters as
// single bytes of two old code pages, and that is how they go out, except under a UTF-8 locale:
// interfaces that decode what they read (GNOME Chess, pychess) stop at the first such byte.
#pragma once
#include <cstddef>

// The case rule of the keyword matcher and of the piece letters: upper-case ASCII letters only,
// so that the single-byte letters of the texts are never touched.
constexpr char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

// True when the locale the environment asks for (LC_ALL, LC_CTYPE, LANG) encodes in UTF-8. The
// program's own locale stays "C", so that nothing else depends on the environment.
bool LocaleIsUtf8();

// The UTF-8 form of a non-ASCII byte of the texts; U+FFFD for a byte they do not use.
const char* Utf8Letter(unsigned char byte);

// `text` with every non-ASCII byte replaced by its Utf8Letter, into `out` of `size` bytes.
// Returns the length written, or -1 when it does not fit (then `out` holds nothing usable).
int ToUtf8(const char* text, char* out, size_t size);
