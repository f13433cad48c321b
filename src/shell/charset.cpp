// The one map from the texts' single-byte letters to UTF-8, and the test of the locale. The
// texts mix code page 437 (u-umlaut 0x81, a-umlaut 0x84, o-umlaut 0x94, i-acute 0xA1, o-acute
// 0xA2) with ISO 8859-1 (sharp s 0xDF, n-tilde 0xF1); no byte stands for two different letters
// in them, so one map serves every entry.
#include "charset.h"

#include <clocale>
#include <cstring>
#include <langinfo.h>
#include <strings.h>

bool LocaleIsUtf8() {
    bool utf8 = false;
    if (std::setlocale(LC_CTYPE, "")) {
        const char* codeset = nl_langinfo(CODESET);
        utf8 = codeset && (strcasecmp(codeset, "UTF-8") == 0 || strcasecmp(codeset, "utf8") == 0);
    }
    std::setlocale(LC_CTYPE, "C");
    return utf8;
}

const char* Utf8Letter(unsigned char byte) {
    switch (byte) {
        case 0x81: return "\xc3\xbc";   // ü
        case 0x84: return "\xc3\xa4";   // ä
        case 0x94: return "\xc3\xb6";   // ö
        case 0xA1: return "\xc3\xad";   // í
        case 0xA2: return "\xc3\xb3";   // ó
        case 0xDF: return "\xc3\x9f";   // ß
        case 0xF1: return "\xc3\xb1";   // ñ
        default: return "\xef\xbf\xbd";
    }
}

int ToUtf8(const char* text, char* out, size_t size) {
    size_t length = 0;
    for (; *text; text++) {
        const unsigned char byte = static_cast<unsigned char>(*text);
        const char* letter = byte < 0x80 ? text : Utf8Letter(byte);
        const size_t letterLength = byte < 0x80 ? 1 : std::strlen(letter);
        if (length + letterLength >= size) return -1;
        std::memcpy(out + length, letter, letterLength);
        length += letterLength;
    }
    if (size == 0) return -1;
    out[length] = '\0';
    return int(length);
}
