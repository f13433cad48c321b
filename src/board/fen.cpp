// Lenient FEN parsing: placement and side to move must be right; malformed castling,
// en-passant or clock fields are ignored or end the parse with defaults.
#include "fen.h"

#include "attacks.h"
#include "blanks.h"
#include "castling.h"
#include "game.h"
#include "hooks.h"
#include <cstdio>
#include <cstring>
#include <initializer_list>

char fenErrorText[64];

namespace {

constexpr int NoError = -1;
// Message numbers of the set-up errors.
constexpr int GameOverMsg = 0, KingCountMsg = 19, TooManyMenMsg = 20, IncompleteMsg = 21,
              BadSquareMsg = 22, BadPieceMsg = 23, BadColourMsg = 24, OpponentInCheckMsg = 25,
              BadEnPassantMsg = 26;

constexpr const char* PieceLetters = "PKN BRQ pkn brq";   // index + 1 is the piece code

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
const char* SkipSpace(const char* p) {
    while (IsWhiteSpace(*p)) p++;
    return p;
}

int PieceCodeOf(char c) {
    const char* at = c != ' ' && c != '\0' ? std::strchr(PieceLetters, c) : nullptr;
    return at ? int(at - PieceLetters) + 1 : 0;
}

// Placement into pos.board; on success *text points behind the space that ends it.
int ParsePlacement(const char*& text) {
    std::memset(pos.board, 0, sizeof pos.board);
    int rank = 7, file = 0;
    for (const char* p = text;; p++) {
        const char c = *p;
        if (c == '\0' || c == '\n') return IncompleteMsg;
        if (c == '/') {
            if (rank >= 0) rank--;
            file = 0;
        } else if (c >= '0' && c <= '8') {
            if (file <= 7) file += c - '0';   // beyond the board its exact value no longer matters
        } else if (c == ' ') {
            text = p + 1;
            return NoError;
        } else {
            if (rank < 0 || file > 7) return BadSquareMsg;
            const int code = PieceCodeOf(c);
            if (!code) return BadPieceMsg;
            pos.board[rank * 8 + file++] = code;
        }
    }
}

// The square of side's king on its first rank, or -1.
Square KingOnFirstRank(int side) {
    const Square base = side == White ? 0 : 56;
    for (Square s = base; s < base + 8; s++)
        if (pos.board[s] == side + King) return s;
    return -1;
}

// Grants a right of Chess960 with the rook on `rook`, when side's king stands on its first rank
// with that rook on the side the right names; a right already granted stays as it is.
void GrantChess960Right(int side, Square rook) {
    const Square king = KingOnFirstRank(side);
    if (king < 0 || rook == king || pos.board[rook] != side + Rook) return;
    const int right = (rook > king ? WhiteKingSideRight : WhiteQueenSideRight) << (side == White ? 0 : 2);
    if (pos.castleRights[0] & right) return;
    SetCastling(right, king, rook);
    pos.castleRights[0] |= right;
}

// X-FEN's K or Q (k or q): the outermost rook on that side of the king.
void GrantOutermostRook(int side, bool kingSide) {
    const Square base = side == White ? 0 : 56, king = KingOnFirstRank(side);
    if (king < 0) return;
    for (Square s = kingSide ? base + 7 : base; s != king; s += kingSide ? -1 : 1)
        if (pos.board[s] == side + Rook) return GrantChess960Right(side, s);
}

// One letter of a Chess960 castling field, X-FEN's or Shredder-FEN's; false for any other.
bool ReadChess960Letter(char c) {
    const int side = c >= 'a' ? Black : White;
    const char upper = c >= 'a' ? char(c - 'a' + 'A') : c;
    if (upper == 'K' || upper == 'Q') GrantOutermostRook(side, upper == 'K');
    else if (upper >= 'A' && upper <= 'H') GrantChess960Right(side, (side == White ? 0 : 56) + (upper - 'A'));
    else return false;
    return true;
}

// Standard letters: the right when its king and rook stand at home.
bool ReadStandardLetter(char c) {
    const char* letter = c ? std::strchr("KQkq", c) : nullptr;
    if (!letter) return false;
    const int right = 1 << (letter - "KQkq");
    if (KingAndRookAtHome(right)) pos.castleRights[0] |= right;
    return true;
}

// Every right the placement allows, for a castling field that ends early.
void GrantEveryRight() {
    for (int right = WhiteKingSideRight; right <= BlackQueenSideRight; right <<= 1) {
        if (Chess960) GrantOutermostRook(ColourOfRight(right), IsKingSideRight(right));
        else if (KingAndRookAtHome(right)) pos.castleRights[0] |= right;
    }
}

// Castling letters; false when the field ends otherwise than with a space, which grants every
// right the placement allows and ends the parse.
bool ParseCastling(const char*& p) {
    p = SkipSpace(p);
    if (*p == '-') {
        p++;
        return true;
    }
    for (;; p++) {
        if (Chess960 ? ReadChess960Letter(*p) : ReadStandardLetter(*p)) continue;
        if (*p == ' ') {
            p++;
            return true;
        }
        GrantEveryRight();
        return false;
    }
}

// False when the field is malformed, which ends the parse.
bool ParseEnPassant(const char*& p) {
    p = SkipSpace(p);
    if (*p == '-') {
        p++;
        return true;
    }
    if (p[0] < 'a' || p[0] > 'h' || p[1] < '1' || p[1] > '8') return false;
    const Square ep = (p[1] - '1') * 8 + (p[0] - 'a');
    if (EnPassantPossible(ep)) pos.epSquare[0] = ep;
    p += 2;
    return true;
}

void ParseClocks(const char* p) {
    p = SkipSpace(p);
    if (!IsDigit(*p)) return;
    int fifty = 0;
    for (; IsDigit(*p); p++)
        if (fifty < 100) fifty = fifty * 10 + (*p - '0');
    if (fifty < 100) pos.fiftyCount[0] = fifty;
    p = SkipSpace(p);
    if (!IsDigit(*p)) return;
    int number = 0;
    for (; IsDigit(*p); p++)
        if (number <= 1000) number = number * 10 + (*p - '0');
    pos.moveNumber = number;
}

// Every field after the placement.
int ParseRest(const char* p) {
    p = SkipSpace(p);
    if (*p == 'w' || *p == 'W') pos.sideToMove = White;
    else if (*p == 'b' || *p == 'B') pos.sideToMove = Black;
    else return BadColourMsg;
    p++;
    pos.castleRights[0] = pos.epSquare[0] = pos.fiftyCount[0] = 0;
    pos.moveNumber = 1;
    StandardCastling();
    if (ParseCastling(p) && ParseEnPassant(p)) ParseClocks(p);
    FinishCastling(pos.castleRights[0]);
    return NoError;
}

int CheckMaterial() {
    int count[16] = {};
    for (Square s = 0; s < 64; s++) count[pos.board[s]]++;
    if (count[White + King] != 1 || count[Black + King] != 1) return KingCountMsg;
    const auto excess = [](int n, int allowed) { return n > allowed ? n - allowed : 0; };
    for (int side : {White, Black}) {
        const int* c = count + side;
        if (c[Pawn] + excess(c[Knight], 2) + excess(c[Bishop], 2) + excess(c[Rook], 2) + excess(c[Queen], 1) > 8)
            return TooManyMenMsg;
    }
    return NoError;
}

// Every field of the position from the board, the side to move and the ply-0 state.
void Rebuild() {
    std::memset(pos.pieceBB, 0, sizeof pos.pieceBB);
    std::memset(pos.pieceCount, 0, sizeof pos.pieceCount);
    pos.occRot90 = pos.occDiagA1H8 = pos.occDiagA8H1 = 0;
    pos.hashKey = pos.pawnKey = 0;
    pos.materialBalance = pos.pieceSquareSum = pos.menCount = 0;
    for (Square s = 0; s < 64; s++) {
        const int code = pos.board[s];
        if (!code) continue;
        pos.board[s] = 0;
        AddPiece(code, s);
        if (TypeOf(code) == King) pos.kingSquare[KingIndex(ColourOf(code))] = s;
    }
    pos.hashKey ^= CastleEpKey[pos.castleRights[0]] ^ CastleEpKey[pos.epSquare[0]];
    if (pos.sideToMove == Black) pos.hashKey ^= SideKey();
}

// Before the double step that created the en-passant square, the king of the side to move would
// have been in check with the other side to move when a slider now attacks the jumped pawn from
// the far side of the king's line.
bool EnPassantImpossible() {
    const Square ep = pos.epSquare[0];
    if (!ep) return false;
    const int us = pos.sideToMove, them = Opponent(us);
    const Square k = pos.kingSquare[KingIndex(us)];
    const Square s = SquareBehind(ep, us);
    const int d = Direction[k][s];
    if (d == 0 || (Between[k][s] & Occupancy())) return false;
    const Bitboard diagonal = pos.pieceBB[DiagonalSlot] & pos.pieceBB[them];
    const Bitboard orthogonal = pos.pieceBB[OrthogonalSlot] & pos.pieceBB[them];
    return (LineLookup(s, d) & (IsOrthogonalDirection(d) ? orthogonal : diagonal)) != 0;
}

int Setup(const char* text) {
    int error = ParsePlacement(text);
    if (error == NoError) error = ParseRest(text);
    if (error == NoError) error = CheckMaterial();
    if (error != NoError) return error;
    engineSide = Opponent(pos.sideToMove);
    Rebuild();
    if (IsSquareAttacked(pos.kingSquare[KingIndex(engineSide)], pos.sideToMove)) return OpponentInCheckMsg;
    if (EnPassantImpossible()) return BadEnPassantMsg;
    StartGame();
    return rootMoveCount == 0 ? GameOverMsg : NoError;
}

// The set-up with its refusals; a finished game is one of them unless it is to be kept.
int SetupChecked(const char* text, bool keepFinished) {
    int error = Setup(text ? text : "");
    if (error == GameOverMsg && keepFinished) error = NoError;
    if (error == NoError) {
        ClearLearnedState();
        return 1;
    }
    const char* message = Message(error);
    std::snprintf(fenErrorText, sizeof fenErrorText, "%s", message ? message : "");
    SetupFromFEN(InitialFen);
    return 0;
}

}  // namespace

int SetupFromFEN(const char* text) { return SetupChecked(text, false); }

int SetupFromFENAsGiven(const char* text) { return SetupChecked(text, true); }
