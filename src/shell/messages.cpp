#include "messages.h"

#include <cstdio>

#include "board/notation.h"
#include "output.h"
#include "settings.h"
#include "startup.h"

namespace {

constexpr int LanguageCount = 3;

// Non-ASCII letters are single bytes: \x81 u-umlaut, \x84 a-umlaut, \x94 o-umlaut, \xa1 i-acute and
// \xa2 o-acute from code page 437, \xdf sharp s and \xf1 n-tilde from ISO 8859-1.
const char* const MessageTable[MessageCount][LanguageCount] = {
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
};

const char* const PieceLetterSets[LanguageCount] = {" PKN BRQ", " PRC ATD", " BKS LTD"};

const char* const EnterPrompts[LanguageCount] = {
    "Press \"Enter\": ", "Oprime \"Enter\": ", "Dr\x81" "cken Sie \"Enter\": "};

const char* const HelpIntro[LanguageCount][2] = {
    {"Enter moves in algebraic notation, ie e4, Nf3, O-O", "Kolva understands the following commands:"},
    {"Entra las jugadas en notaci\xa2n algebraica pej e4, Cf3, O-O", "Kolva entiende los mandos siguientes:"},
    {"Geben Sie Z\x81ge in algebraischer Notation ein, also etwa e4, Sf3, O-O",
     "Kolva versteht die folgenden Befehle:"},
};

constexpr int HelpCommandCount = 11;
const char* const HelpCommands[HelpCommandCount] = {
    "end", "help", "new", "force", "go", "post", "nopost", "sec ##", "style N|A|C", "take", "bench"};
const char* const HelpDescriptions[HelpCommandCount][LanguageCount] = {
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
};
constexpr int HelpCommandWidth = 12;

}  // namespace

const char* Message(int number) {
    if (number < 0 || number >= MessageCount) return "???";
    return MessageTable[number][Language];
}

void ShowMessage(int number) { PrintMessage("%s", Message(number)); }

void SetLanguage(int choice) {
    if (choice >= 1 && choice <= LanguageCount) Language = choice - 1;
    for (int type = 0; type < 8; type++) {
        PieceLetters[type] = PieceLetterSets[Language][type];
        PieceLettersLower[type] = LowerAscii(PieceLetters[type]);
    }
    PieceLetters[8] = PieceLettersLower[8] = '\0';
}

const char* HelpText() {
    static char text[1024];
    int length = std::snprintf(text, sizeof text, "%s\n%s\n\n", HelpIntro[Language][0], HelpIntro[Language][1]);
    for (int i = 0; i < HelpCommandCount; i++)
        length += std::snprintf(text + length, sizeof text - length, "%-*s%s\n", HelpCommandWidth, HelpCommands[i],
                                HelpDescriptions[i][Language]);
    std::snprintf(text + length, sizeof text - length, "\n");
    return text;
}

void ShowHelp() {
    PrintMessage("%s", HelpText());
    WaitForEnter();
}

void WaitForEnter() {
    PrintMessage("%s", EnterPrompts[Language]);
    ReadLine();
}
