// The texts of the three languages, as the tables' bytes or, for a UTF-8 locale, as UTF-8 copies
// made once from them; everything that shows a text takes it from the set in use.
#include "messages.h"

#include <cstddef>
#include <cstdio>

#include "board/notation.h"
#include "io/output.h"
#include "charset.h"
#include "shutdown.h"

namespace {

// Each table here is indexed by language in the order English, Spanish, German, the order of
// Language. Another language needs a column in each text table and an entry in PieceLetterSets,
// since a column left out compiles and leaves null pointers.
constexpr int LanguageCount = 3;

// An entry of HelpCommands and the row of helpDescriptions with the same index form one help line,
// so a command is added, removed or moved in both.
constexpr int HelpCommandCount = 11;
const char* const HelpCommands[HelpCommandCount] = {
    "end", "help", "new", "force", "go", "post", "nopost", "sec ##", "style N|A|C", "take", "bench"};
// The longest entry, "style N|A|C", has 11 characters, so a width of 12 leaves at least one blank
// before the description.
constexpr int HelpCommandWidth = 12;

// The texts that hold letters outside ASCII in some language, in one encoding.
struct TextSet {
    // Indexed by message number, then language: row 5, column 2 is "1/2-1/2 {Patt}". Callers use
    // the numbers directly, so inserting a row in the middle shifts the meaning of those after it.
    const char* messages[MessageCount][LanguageCount];
    const char* enterPrompts[LanguageCount];
    const char* helpIntro[LanguageCount][2];
    const char* helpDescriptions[HelpCommandCount][LanguageCount];
    const char* languageNames[LanguageCount];
};

// Non-ASCII letters are single bytes: \x81 u-umlaut, \x84 a-umlaut, \x94 o-umlaut, \xa1 i-acute and
// \xa2 o-acute from code page 437, \xdf sharp s and \xf1 n-tilde from ISO 8859-1.
const TextSet TableTexts = {
// messages
{
    {"Game over", "Se acab\xa2", "Partie zu Ende"},
    {"1-0 {Checkmate}", "1-0 {Jaque mate}", "1-0 {Matt}"},
    {"0-1 {Checkmate}", "0-1 {Jaque mate}", "0-1 {Matt}"},
    {"1-0 {Black resigns}", "1-0 {Los negros se rinden}", "1-0 {Schwarz gibt auf}"},
    {"0-1 {White resigns}", "0-1 {Los blancos se rinden}", "0-1 {Wei\xdf gibt auf}"},
    {"1/2-1/2 {Stalemate}", "1/2-1/2 {Ahogado}", "1/2-1/2 {Patt}"},
    {"1/2-1/2 {3 repetitions}", "1/2-1/2 {3 repeticiones}", "1/2-1/2 {Dreifache Zugwiederholung}"},
    {"1/2-1/2 {50 move rule}", "1/2-1/2 {regla de 50 movimientos}", "1/2-1/2 {50-Z\x81ge-Regel}"},
    {"1/2-1/2 {Insufficient force}", "1/2-1/2 {Material insuficiente}", "1/2-1/2 {Ungen\x81gendes Material}"},
    {"1/2-1/2 {Draw agreed}", "1/2-1/2 {Tablas por acuerdo}", "1/2-1/2 {Remis vereinbart}"},
    {"Invalid - redo: ", "Invalido - vuelve hacerlo: ", "Ung\x81ltig - wiederholen: "},
    {"Ambiguous - redo: ", "Ambiguo - vuelve hacerlo: ", "Mehrdeutig - wiederholen: "},
    {"Illegal move - redo: ", "Jugada ilegal - vuelve hacerlo: ", "Illegaler Zug - wiederholen: "},
    {"Thinking ... ", "Pensando ... ", "Denke ... "},
    {"sec", "seg", "sek"},
    {"0 0 0 0 (Book)", "0 0 0 0 (Libro)", "0 0 0 0 (Buch)"},
    {"Insufficient history", "Historia insuficiente", "Ungen\x81gende Partiedaten"},
    {"Mate in", "Jaque mate en", "Matt in"},
    {"No pawns allowed on 1st rank", "Peones no permitido en primera fila", "Keine Bauern auf der Grundreihe erlaubt"},
    {"Each side must have exactly one king", "Un solo Rey", "Nur ein K\x94nig auf jeder Seite"},
    {"Maximum 8 pawns plus promoted pieces", "Peones m s promociones 8 como m ximo",
     "H\x94" "chstens acht Bauern inkl. Umwandlungen"},
    {"Incomplete FEN", "FEN incompleta", "FEN unvollst\x84ndig"},
    {"Bad rank/file", "Fila/columna invalida", "Ung\x81ltige Reihe/Linie"},
    {"Unrecognized piece", "Ficha desconocido", "Figur nicht erkannt"},
    {"Bad active color", "Color invalido", "Falsche Seite am Zug"},
    {"Color not moving is in check", "Jaque al Rey sin turno", "Seite nicht am Zug steht im Schach"},
    {"Invalid enpassant square", "Casilla enpassant invalida", "Ung\x81ltiges en-passant-Feld"},
},
// enterPrompts
{"Press \"Enter\": ", "Oprime \"Enter\": ", ("Dr\x81" "cken Sie \"Enter\": ")},
// helpIntro
{
    {"Enter moves in algebraic notation, ie e4, Nf3, O-O", "Kolva understands the following commands:"},
    {"Entra las jugadas en notaci\xa2n algebraica pej e4, Cf3, O-O", "Kolva entiende los mandos siguientes:"},
    {"Geben Sie Z\x81ge in algebraischer Notation ein, also etwa e4, Sf3, O-O",
     "Kolva versteht die folgenden Befehle:"},
},
// helpDescriptions, in the order of HelpCommands
{
    {"Quit", "Terminar", "Programm beenden"},
    {"Display help", "Para mostrar ayuda", "Hilfe anzeigen"},
    {"New game", "Juego nuevo", "Neues Spiel"},
    {"Computer stops moving until given \"go\"", "La computadora no se mueve hasta que le des \"go\"",
     "Computer zieht nicht, bis er \"go\" erh\x84lt"},
    {"Change colors/Make the computer move", "Cambio de colores/Haz que la computadora se mueva",
     "Seiten wechseln/Computer ziehen lassen"},
    {"Show thinking lines", "Muestra l\xa1neas de pensar", "Denkausgabe ein"},
    {"Hide thinking lines", "No muestres l\xa1neas de pensar", "Denkausgabe aus"},
    {"Thinking time, ## = seconds per move", "Tiempo de pensar, ## = segundos por jugada",
     "Bedenkzeit, ## = Sekunden pro Zug"},
    {"Play style, Normal, Agressive, Conservative", "Estilo de jugar, Normal, Agresivo, Conservador",
     "Spielstil normal, agressiv, konservativ"},
    {"Take back last move", "Para retirar la ultima jugada", "Letzten Zug zur\x81" "cknehmen"},
    {"Show nodes per second", "Muestra nodos por segundo", "Knoten pro Sekunde zeigen"},
},
// languageNames
{"English", "Espa\xf1ol", "Deutsch"},
};

// Indexed by language, then by piece type 0 to 7. Types 0 and 4 hold a blank because they have no
// letter; the knight, type 3, is N, C or S.
const char* const PieceLetterSets[LanguageCount] = {" PKN BRQ", " PRC ATD", " BKS LTD"};

// The UTF-8 copies live here; together they take some 600 bytes.
char Utf8Store[2048];
// The offset of the first free byte in Utf8Store; it only grows, so copies already handed out are
// never overwritten.
size_t utf8Used = 0;
// Its pointers are null until MakeUtf8Texts has run, so Texts may point here only after that.
TextSet Utf8Texts;
bool utf8Made = false;

// Both sets have static storage, so a text fetched earlier stays valid after a switch.
const TextSet* Texts = &TableTexts;

// A text without non-ASCII bytes serves as it is.
const char* Utf8Copy(const char* text) {
    bool ascii = true;
    // The cast matters where char is signed: there \xa2 would be negative and pass for ASCII.
    for (const char* c = text; *c; c++) ascii = ascii && static_cast<unsigned char>(*c) < 0x80;
    if (ascii) return text;
    const int length = ToUtf8(text, Utf8Store + utf8Used, sizeof Utf8Store - utf8Used);
    // When the conversion fails, the single-byte text is used instead and the store's offset stays
    // where it was.
    if (length < 0) return text;
    const char* copy = Utf8Store + utf8Used;
    // The extra byte steps past the terminating zero. "Se acab\xa2" becomes 9 bytes in UTF-8, so
    // the offset moves on by 10.
    utf8Used += size_t(length) + 1;
    return copy;
}

// Both arrays share N, so tables of different sizes do not compile. This overload has to stand
// before the two-dimensional one, which calls it for each row and could not find it if it were
// declared later.
template <size_t N>
void CopyAsUtf8(const char* const (&from)[N], const char* (&to)[N]) {
    for (size_t i = 0; i < N; i++) to[i] = Utf8Copy(from[i]);
}

template <size_t N, size_t M>
void CopyAsUtf8(const char* const (&from)[N][M], const char* (&to)[N][M]) {
    for (size_t i = 0; i < N; i++) CopyAsUtf8(from[i], to[i]);
}

void MakeUtf8Texts() {
    CopyAsUtf8(TableTexts.messages, Utf8Texts.messages);
    CopyAsUtf8(TableTexts.enterPrompts, Utf8Texts.enterPrompts);
    CopyAsUtf8(TableTexts.helpIntro, Utf8Texts.helpIntro);
    CopyAsUtf8(TableTexts.helpDescriptions, Utf8Texts.helpDescriptions);
    CopyAsUtf8(TableTexts.languageNames, Utf8Texts.languageNames);
    // Guards against a second run, which would use up room in Utf8Store for the same texts again.
    utf8Made = true;
}

}  // namespace

int Language = 0;

void UseUtf8Texts(bool utf8) {
    // The copies are made at the first request for UTF-8, before Texts is pointed at them; later
    // switches only move the pointer.
    if (utf8 && !utf8Made) MakeUtf8Texts();
    Texts = utf8 ? &Utf8Texts : &TableTexts;
}

const char* Message(int number) {
    // Valid numbers are 0 to 26; others give a visible placeholder instead of a read outside the
    // table.
    if (number < 0 || number >= MessageCount) return "???";
    return Texts->messages[number][Language];
}

// Takes the index from 0, not the choice from 1 that SetLanguage takes, and does not check its
// range.
const char* LanguageName(int language) { return Texts->languageNames[language]; }

const char* EnterPrompt() { return Texts->enterPrompts[Language]; }

// The text goes through "%s", so a percent sign in a message would be printed and not read as a
// format.
void ShowMessage(int number) { PrintMessage("%s", Message(number)); }

void SetLanguage(int choice) {
    // Choices count from 1, Language from 0: choice 3 gives index 2, German.
    if (choice >= 1 && choice <= LanguageCount) Language = choice - 1;
    // The letters are filled in even when the choice was refused, so they match Language after any
    // call. With German, type 3 becomes 'S' and 's'.
    for (int type = 0; type < 8; type++) {
        PieceLetters[type] = PieceLetterSets[Language][type];
        PieceLettersLower[type] = LowerAscii(PieceLetters[type]);
    }
    // The zero after the eight letters lets both arrays be used as strings too.
    PieceLetters[8] = PieceLettersLower[8] = '\0';
}

const char* HelpText() {
    // The buffer is shared by all calls: the next one overwrites the text, so a caller that needs
    // it longer must copy it.
    static char text[1024];
    int length = std::snprintf(text, sizeof text, "%s\n%s\n\n", Texts->helpIntro[Language][0],
                               Texts->helpIntro[Language][1]);
    // length carries the write position from one snprintf to the next, each overwriting the zero
    // the last one left. The left-aligned width pads "end" with nine blanks.
    for (int i = 0; i < HelpCommandCount; i++)
        length += std::snprintf(text + length, sizeof text - length, "%-*s%s\n", HelpCommandWidth, HelpCommands[i],
                                Texts->helpDescriptions[i][Language]);
    std::snprintf(text + length, sizeof text - length, "\n");
    return text;
}

void ShowHelp() {
    PrintMessage("%s", HelpText());
    WaitForEnter();
}

void WaitForEnter() {
    PrintMessage("%s", EnterPrompt());
    // Waits for a whole line and ignores it, so a command typed at this prompt is not carried out.
    ReadLine();
}
