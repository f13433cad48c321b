// Reading moves leniently against a legal-move list, and writing them in four fixed forms.
#include "notation.h"

#include <cstring>

#include "blanks.h"
#include "castling.h"
#include "game.h"
#include "tables.h"

// Both letter tables are indexed by piece type, with blanks at indexes that hold no letter. Input
// is matched against the lower-case table and output is taken from this one, so the two must
// change together or the program cannot read back its own moves.
char PieceLetters[9] = " PKN BRQ";
char PieceLettersLower[9] = " pkn brq";

namespace {

constexpr int MaxCastleMarks = 6;
constexpr int MaxSignificant = 6;
// Marks a square that is not given. It has to be negative because square 0 is a1, a real square.
constexpr int Unset = -1;

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }
bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool IsLower(char c) { return c >= 'a' && c <= 'z'; }
bool IsLetter(char c) { return IsUpper(c) || IsLower(c); }

// Searches by type rather than by table position, so a blank in the input cannot match the table's
// blank slots. Case is ignored, so a lower-case b is a bishop here and also a file in FileNumber;
// the shape functions settle which is meant.
int PieceOf(char c) {
    static constexpr int types[] = {Pawn, King, Knight, Bishop, Rook, Queen};
    for (int t : types)
        if (PieceLettersLower[t] == Lower(c)) return t;
    return 0;
}
// A file letter or rank digit as 1 to 8; 0 for any other character.
int FileNumber(char c) { return (Lower(c) >= 'a' && Lower(c) <= 'h') ? Lower(c) - 'a' + 1 : 0; }
int RankNumber(char c) { return (c >= '1' && c <= '8') ? c - '1' + 1 : 0; }
// For e4 this gives (4 - 1) * 8 + 5 - 1 = 28. Either character being out of range gives Unset.
Square SquareOf(char c, char d) {
    return (FileNumber(c) && RankNumber(d)) ? (RankNumber(d) - 1) * 8 + FileNumber(c) - 1 : Unset;
}

// The letters the xboard protocol uses for promotions, whatever language the engine speaks.
int EnglishPromotion(char c) {
    switch (Lower(c)) {
    case 'n': return Knight;
    case 'b': return Bishop;
    case 'r': return Rook;
    case 'q': return Queen;
    default: return 0;
    }
}

// Letters that are signs in every language: castling and the capture mark.
bool IsSignLetter(char c) { return Lower(c) == 'o' || Lower(c) == 'x'; }

// What the text demands of a move. Zero means no demand, which is why files and ranks are held as
// 1 to 8; the two squares use Unset for the same purpose.
struct Filters {
    int type = 0, captured = 0, promotion = 0, fromFile = 0, fromRank = 0;
    Square to = Unset, from = Unset;
};

constexpr bool IsCastling(Move m) { return MoveKind(m) == CastleKingSide || MoveKind(m) == CastleQueenSide; }

// In Chess960 the king may castle onto a square it could also step to, so castling is written
// only with O's or as the king taking its rook, never as the king's move.
bool Fits(Move m, const Filters& f) {
    Square from = MoveFrom(m);
    if (Chess960 && IsCastling(m)) return false;
    return (!f.type || TypeOf(MovePiece(m)) == f.type) && (f.to == Unset || MoveTo(m) == f.to) &&
           (f.from == Unset || from == f.from) && (!f.fromFile || FileOf(from) + 1 == f.fromFile) &&
           (!f.fromRank || RankOf(from) + 1 == f.fromRank) &&
           (!f.promotion || MovePromotion(m) == f.promotion) &&
           (!f.captured || TypeOf(MoveCaptured(m)) == f.captured);
}

// Settles texts such as bc4, where the b may be a file or a bishop: the pawn reading is taken only
// if a legal pawn capture from that file to that square exists.
bool HasPawnCapture(const MoveEntry* begin, const MoveEntry* end, int file, Square to) {
    for (const MoveEntry* e = begin; e < end; ++e)
        if (TypeOf(MovePiece(e->move)) == Pawn && MoveCaptured(e->move) && MoveTo(e->move) == to &&
            FileOf(MoveFrom(e->move)) + 1 == file)
            return true;
    return false;
}

Move FirstOfKind(const MoveEntry* begin, const MoveEntry* end, int kind) {
    for (const MoveEntry* e = begin; e < end; ++e)
        if (MoveKind(e->move) == kind) return e->move;
    return 0;
}

// The castling the token spells with O, o or 0 (or in Chess960 as the king taking its rook), or
// 0 when it spells none that is legal; NotRecognised for too many marks.
int32_t Castling(const char* token, int length, const MoveEntry* begin, const MoveEntry* end) {
    char marks[MaxCastleMarks + 1];
    int n = 0;
    for (int i = 0; i < length; ++i) {
        char c = Lower(token[i]);
        if (c != 'o' && c != '0') continue;
        if (n == MaxCastleMarks) return NotRecognised;
        marks[n++] = c;
    }
    marks[n] = 0;
    if (Chess960 && length == 4) {
        for (const MoveEntry* e = begin; e < end; ++e)
            if (IsCastling(e->move) && !strncmp(token, MoveToCoordinate(e->move), 4)) return int32_t(e->move);
    }
    if (!strcmp(marks, "oo") || !strcmp(marks, "00")) return int32_t(FirstOfKind(begin, end, CastleKingSide));
    if (!strcmp(marks, "ooo") || !strcmp(marks, "000")) return int32_t(FirstOfKind(begin, end, CastleQueenSide));
    return 0;
}

// The significant characters of a token and the legal moves they are read against.
struct Token {
    // Not terminated. A shape function may index only as far as its pattern in Shapes is long.
    const char* c;
    const MoveEntry* begin;
    const MoveEntry* end;
};

// One function per shape: sets the filters and tells whether every required one is there.
bool PawnTo(const Token& t, Filters& f) {   // e4
    f.type = Pawn;
    f.to = SquareOf(t.c[0], t.c[1]);
    return f.to != Unset;
}

// The capture mark was dropped before this point, so NxB and NB arrive as the same two letters.
bool PieceTakesPiece(const Token& t, Filters& f) {   // NxB
    f.type = PieceOf(t.c[0]);
    f.captured = PieceOf(t.c[1]);
    return f.type && f.captured;
}

// The square reading comes first. N3xB gets past it because n is no file letter, and is then read
// as a knight on rank 3 taking a bishop.
bool PromotionOrRankTakes(const Token& t, Filters& f) {   // e8=Q, or N3xB
    const char* c = t.c;
    if (SquareOf(c[0], c[1]) != Unset && PieceOf(c[2])) {
        f.to = SquareOf(c[0], c[1]);
        f.promotion = PieceOf(c[2]);
        return true;
    }
    f.type = PieceOf(c[0]);
    f.fromRank = RankNumber(c[1]);
    f.captured = PieceOf(c[2]);
    return f.type && f.fromRank && f.captured;
}

// Case decides first: Bc4 is a bishop move. For bc4 a legal b-pawn capture on c4 wins, and without
// one the letter is tried as a piece, giving the bishop again.
bool PieceOrPawnFileTo(const Token& t, Filters& f) {   // Nf3, exd5, bc4
    const char* c = t.c;
    f.to = SquareOf(c[1], c[2]);
    if (f.to == Unset) return false;
    if (IsUpper(c[0]) && IsLower(c[1]) && PieceOf(c[0])) {
        f.type = PieceOf(c[0]);
    } else if (FileNumber(c[0]) && HasPawnCapture(t.begin, t.end, FileNumber(c[0]), f.to)) {
        f.type = Pawn;
        f.fromFile = FileNumber(c[0]);
    } else {
        f.type = PieceOf(c[0]);
    }
    return f.type;
}

bool PieceFileTakesPiece(const Token& t, Filters& f) {   // RdxB
    f.type = PieceOf(t.c[0]);
    f.fromFile = FileNumber(t.c[1]);
    f.captured = PieceOf(t.c[2]);
    return f.type && f.fromFile && f.captured;
}

// B1c3, with a capital and then a small letter, means a bishop from rank 1, while b1c3 means
// whatever stands on b1. R1a3 is also understood in one case throughout, since r1 is no square.
bool FromTo(const Token& t, Filters& f) {   // e2e4, R1a3
    const char* c = t.c;
    f.to = SquareOf(c[2], c[3]);
    if (f.to == Unset) return false;
    if (IsUpper(c[0]) && IsLower(c[2]) && PieceOf(c[0]) && RankNumber(c[1])) {
        f.type = PieceOf(c[0]);
        f.fromRank = RankNumber(c[1]);
    } else if (SquareOf(c[0], c[1]) != Unset) {
        f.from = SquareOf(c[0], c[1]);
    } else {
        f.type = PieceOf(c[0]);
        f.fromRank = RankNumber(c[1]);
        return f.type && f.fromRank;
    }
    return true;
}

// No piece type is needed, as only pawn moves carry a promotion. exd8=Q gives file 5, square 59
// and a queen.
bool PawnFilePromotes(const Token& t, Filters& f) {   // exd8=Q
    f.fromFile = FileNumber(t.c[0]);
    f.to = SquareOf(t.c[1], t.c[2]);
    f.promotion = PieceOf(t.c[3]);
    return f.fromFile && f.to != Unset && f.promotion;
}

bool PieceFileTo(const Token& t, Filters& f) {   // Nbd7
    f.type = PieceOf(t.c[0]);
    f.fromFile = FileNumber(t.c[1]);
    f.to = SquareOf(t.c[2], t.c[3]);
    return f.type && f.fromFile && f.to != Unset;
}

bool FromToPromotes(const Token& t, Filters& f) {   // e7e8q
    const char* c = t.c;
    f.from = SquareOf(c[0], c[1]);
    f.to = SquareOf(c[2], c[3]);
    // The English meaning goes first, so in a coordinate move it wins over a different meaning the
    // same letter may have in PieceLettersLower.
    f.promotion = EnglishPromotion(c[4]) ? EnglishPromotion(c[4]) : PieceOf(c[4]);
    return f.from != Unset && f.to != Unset && f.promotion;
}

bool PieceFromTo(const Token& t, Filters& f) {   // Ng1f3
    f.type = PieceOf(t.c[0]);
    f.from = SquareOf(t.c[1], t.c[2]);
    f.to = SquareOf(t.c[3], t.c[4]);
    return f.type && f.from != Unset && f.to != Unset;
}

// Only the native letters count here, because SetFilters refuses a foreign letter at this
// position.
bool PieceFromToPromotes(const Token& t, Filters& f) {   // Pe7e8Q
    f.promotion = PieceOf(t.c[5]);
    return PieceFromTo(t, f) && f.promotion;
}

struct Shape {
    const char* kinds;   // L letter, D digit
    bool (*set)(const Token&, Filters&);
};

// The patterns all differ, so the order of the rows does not matter. A pattern longer than
// MaxSignificant could not be matched, as ParseMove gives up on such a text.
constexpr Shape Shapes[] = {
    {"LD", PawnTo},
    {"LL", PieceTakesPiece},
    {"LDL", PromotionOrRankTakes},
    {"LLD", PieceOrPawnFileTo},
    {"LLL", PieceFileTakesPiece},
    {"LDLD", FromTo},
    {"LLDL", PawnFilePromotes},
    {"LLLD", PieceFileTo},
    {"LDLDL", FromToPromotes},
    {"LLDLD", PieceFromTo},
    {"LLDLDL", PieceFromToPromotes},
};

// Sets the filters for the shape of the n significant characters; false when the shape is
// unknown or a required filter is missing. `foreign` marks the letters that are understood
// only as the protocol's English promotion letters.
bool SetFilters(const Token& t, const bool* foreign, int n, Filters& f) {
    char kinds[MaxSignificant + 1];
    for (int i = 0; i < n; ++i) kinds[i] = RankNumber(t.c[i]) ? 'D' : 'L';
    kinds[n] = 0;
    // An English promotion letter is accepted only as the last letter of a coordinate move.
    bool coordinatePromotion = !strcmp(kinds, "LDLDL") && SquareOf(t.c[0], t.c[1]) != Unset &&
                               SquareOf(t.c[2], t.c[3]) != Unset;
    for (int i = 0; i < n; ++i)
        if (foreign[i] && !(coordinatePromotion && i == 4)) return false;
    for (const Shape& shape : Shapes)
        if (!strcmp(kinds, shape.kinds)) return shape.set(t, f);
    return false;
}

// Stops at the second fit, so 2 means two or more. `found` is the first fit and is left untouched
// when there is none.
int CountFits(const MoveEntry* begin, const MoveEntry* end, const Filters& f, Move& found) {
    int fits = 0;
    for (const MoveEntry* e = begin; e < end && fits < 2; ++e)
        if (Fits(e->move, f)) {
            if (!fits) found = e->move;
            ++fits;
        }
    return fits;
}

char* PutCapture(Move m, char* out) {
    if (MoveCaptured(m)) *out++ = 'x';
    return out;
}

char* PutPawnCapture(Move m, char* out) {
    if (MoveCaptured(m)) {
        *out++ = char('a' + (MoveFrom(m) & 7));
        *out++ = 'x';
    }
    return out;
}

}  // namespace

// Tries castling first, then reduces the text to its significant characters, turns their shape
// into filters and counts the legal moves that pass. Only a single fit is returned as a move.
int32_t ParseMove(const char* text, const MoveEntry* begin, const MoveEntry* end) {
    while (IsNotationBlank(*text)) ++text;
    int length = 0;
    while (text[length] && !IsNotationBlank(text[length])) ++length;
    if (!length) return NotRecognised;

    int32_t castling = Castling(text, length, begin, end);
    if (castling) return castling;

    char c[MaxSignificant];
    bool foreign[MaxSignificant];
    int n = 0;
    for (int i = 0; i < length; ++i) {
        char ch = text[i];
        bool native = PieceOf(ch) || FileNumber(ch) || RankNumber(ch);
        bool promotionLetter = !native && EnglishPromotion(ch);
        if (!native && !promotionLetter) {
            // A letter that means nothing in this language makes the whole text unreadable,
            // rather than being passed over and leaving a different move behind.
            if (IsLetter(ch) && !IsSignLetter(ch)) return NotRecognised;
            // Signs such as x, =, - and + are passed over, so Nxf3+ and Nf3 are read alike and the
            // capture mark is not checked.
            continue;
        }
        if (n == MaxSignificant) return NotRecognised;
        foreign[n] = promotionLetter;
        c[n++] = ch;
    }

    Filters f;
    if (!SetFilters(Token{c, begin, end}, foreign, n, f)) return NotRecognised;
    Move found = 0;
    int fits = CountFits(begin, end, f, found);
    // A bare e8 or e7e8 ends here when the pawn can promote, since without a promotion filter
    // every promotion type fits.
    if (fits > 1) return SeveralFit;
    return fits ? int32_t(found) : NoLegalFit;
}

// Counts over the root move list, so the answer holds only for moves of the root position. A zero
// rank or file leaves it open. Being legal moves, they leave out a pinned piece that cannot reach
// the square.
int IsAmbiguous(int type, Square to, int rankPlusOne, int filePlusOne) {
    Filters f;
    f.type = type;
    f.to = to;
    f.fromRank = rankPlusOne;
    f.fromFile = filePlusOne;
    Move found = 0;
    return CountFits(rootMoves, rootMoves + rootMoveCount, f, found) > 1;
}

// Writes two characters without a terminator and returns the place after them, so calls can be
// nested or followed by more text.
char* SquareName(Square s, char* out) {
    *out++ = char('a' + (s & 7));
    *out++ = char('1' + (s >> 3));
    return out;
}

const char* MoveToCoordinate(Move m) {
    static char text[6];
    static constexpr char promotionLetters[8] = {0, 0, 0, 'n', 0, 'b', 'r', 'q'};
    const Square to = Chess960 && IsCastling(m) ? CastlingRookSquare(m) : MoveTo(m);
    char* p = SquareName(to, SquareName(MoveFrom(m), text));
    if (MovePromotion(m)) *p++ = promotionLetters[MovePromotion(m)];
    *p = 0;
    return text;
}

const char* MoveToSan(Move m, int disambiguate) {
    static char text[8];
    char* p = text;
    int type = TypeOf(MovePiece(m));
    Square from = MoveFrom(m), to = MoveTo(m);
    if (MovePromotion(m)) {
        p = SquareName(to, PutPawnCapture(m, p));
        *p++ = '=';
        *p++ = PieceLetters[MovePromotion(m)];
    } else if (MoveKind(m) == CastleKingSide) {
        memcpy(p, "O-O", 3);
        p += 3;
    } else if (MoveKind(m) == CastleQueenSide) {
        memcpy(p, "O-O-O", 5);
        p += 5;
    } else if (type == Pawn) {
        p = SquareName(to, PutPawnCapture(m, p));
    } else {
        *p++ = PieceLetters[type];
        // The file is preferred, then the rank, then the full square. Rooks on a1 and h1 give
        // Rad1; rooks on d1 and d5 going to d3 share a file, so the rank is used: R1d3.
        if (disambiguate && IsAmbiguous(type, to, 0, 0)) {
            if (!IsAmbiguous(type, to, 0, FileOf(from) + 1)) {
                *p++ = char('a' + FileOf(from));
            } else if (!IsAmbiguous(type, to, RankOf(from) + 1, 0)) {
                *p++ = char('1' + RankOf(from));
            } else {
                p = SquareName(from, p);
                *p++ = MoveCaptured(m) ? 'x' : '-';
                p = SquareName(to, p);
                *p = 0;
                return text;
            }
        }
        p = SquareName(to, PutCapture(m, p));
        // Compared against the whole mask, so a move with only part of these bits set does not get
        // this sign.
        if ((m & DiscoveredCheckFlags) == DiscoveredCheckFlags) *p++ = '#';
        else if (m & GivesCheckFlag) *p++ = '+';
    }
    *p = 0;
    return text;
}

namespace {

// A move in a blank-padded field of Width characters: "Null" for no move, the castlings by their
// signs, any other move as `write` puts it from the field's start.
template <int Width, class Write> const char* FixedWidthMoveText(char (&text)[Width + 1], Move m, Write write) {
    // The padding and the terminator are set before anything is written, so `write` must neither
    // add a terminator nor put more than Width characters.
    memset(text, ' ', Width);
    text[Width] = 0;
    // The empty move is tested first, so that no writer has to decode it.
    if (!m) memcpy(text, "Null", 4);
    else if (MoveKind(m) == CastleKingSide) memcpy(text, "O-O", 3);
    else if (MoveKind(m) == CastleQueenSide) memcpy(text, "O-O-O", 5);
    else write(text);
    return text;
}

}  // namespace

// Without an equals sign the longest text, such as exd8Q, fills the five characters exactly. The
// origin of a piece is not shown, so two moves can give the same text.
const char* MoveToShortText(Move m) {
    static char text[6];
    return FixedWidthMoveText<5>(text, m, [m](char* p) {
        const int type = TypeOf(MovePiece(m));
        if (MovePromotion(m)) {
            p = SquareName(MoveTo(m), PutPawnCapture(m, p));
            *p = PieceLetters[MovePromotion(m)];
        } else if (type == Pawn) {
            SquareName(MoveTo(m), PutPawnCapture(m, p));
        } else {
            *p++ = PieceLetters[type];
            SquareName(MoveTo(m), PutCapture(m, p));
        }
    });
}

const char* MoveToLongText(Move m) {
    static char text[7];
    return FixedWidthMoveText<6>(text, m, [m](char* p) {
        const int type = TypeOf(MovePiece(m));
        // Six characters suffice because a piece letter and a promotion letter cannot occur
        // together: Ng1xf3 and e7-e8Q both fill the field.
        if (type != Pawn) *p++ = PieceLetters[type];
        p = SquareName(MoveFrom(m), p);
        *p++ = MoveCaptured(m) ? 'x' : '-';
        p = SquareName(MoveTo(m), p);
        if (MovePromotion(m)) *p = PieceLetters[MovePromotion(m)];
    });
}
