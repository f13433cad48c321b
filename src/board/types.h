// Basic types and constants shared by every layer of the engine.
#pragma once
#include <cstdint>

using Square = int;          // rank * 8 + file, a1 = 0, h8 = 63
using Bitboard = uint64_t;   // bit n = square n
using Move = uint32_t;       // see the field accessors below; 0 = no move

// One entry of a move list: the generators write `move`, move ordering writes `score`.
struct MoveEntry {
    Move move;
    int32_t score;
};

// Colours are 0 and 8 so that a piece code is colour + type.
constexpr int White = 0;
constexpr int Black = 8;
constexpr int Opponent(int side) { return side ^ 8; }

// Piece types; type 4 is never a piece. Bit 2 marks a slider; king and rook, the men whose moves
// can change the castling rights, are the two even types.
constexpr int Pawn = 1, King = 2, Knight = 3, Bishop = 5, Rook = 6, Queen = 7;
constexpr int TypeOf(int code) { return code & 7; }
constexpr bool IsKingOrRook(int code) { return (code & 1) == 0; }   // of a piece code
constexpr int ColourOf(int code) { return code & 8; }
constexpr uint32_t ColourOf(uint32_t code) { return code & 8; }
constexpr bool IsDiagonalSlider(int code) { return (code & 5) == 5; }
constexpr bool IsOrthogonalSlider(int code) { return (code & 6) == 6; }

// Move kinds.
constexpr int NormalMove = 0, CastleKingSide = 1, CastleQueenSide = 2, EnPassant = 3,
              Promotion = 4, DoubleStep = 5;

// The fields of the move word, each a mask at its place: from and to squares (6 bits each), the
// promotion type (3), the captured man's and the moving man's codes (4 each), the kind (3); the
// bits above them are the annotation flags below.
constexpr int FromShift = 0, ToShift = 6, PromotionShift = 12, CapturedShift = 16, PieceShift = 20,
              KindShift = 24;
constexpr Move SquareBits = 63, TypeBits = 7, CodeBits = 15, KindBits = 7;
constexpr Move FromField = SquareBits << FromShift, ToField = SquareBits << ToShift;
constexpr Move PromotionField = TypeBits << PromotionShift, CapturedField = CodeBits << CapturedShift;
constexpr Move PieceField = CodeBits << PieceShift, KindField = KindBits << KindShift;

constexpr Square MoveFrom(Move m) { return Square((m & FromField) >> FromShift); }
constexpr Square MoveTo(Move m) { return Square((m & ToField) >> ToShift); }
constexpr int MovePromotion(Move m) { return int((m & PromotionField) >> PromotionShift); }
constexpr int MoveCaptured(Move m) { return int((m & CapturedField) >> CapturedShift); }
constexpr int MovePiece(Move m) { return int((m & PieceField) >> PieceShift); }
constexpr int MoveKind(Move m) { return int((m & KindField) >> KindShift); }

constexpr Move MakeMoveWord(Square from, Square to, int captured, int piece, int kind = NormalMove,
                            int promotion = 0) {
    return Move(from) << FromShift | Move(to) << ToShift | Move(promotion) << PromotionShift |
           Move(captured) << CapturedShift | Move(piece) << PieceShift | Move(kind) << KindShift;
}

constexpr Move CaptureOrPromotionMask = CapturedField | PromotionField;
constexpr Move CapturedTypeMask = TypeBits << CapturedShift;

// Annotation bits written by the quiet-check generator and the root move list.
constexpr Move GivesCheckFlag = 1u << 28;
constexpr Move MatesFlag = 1u << 29;            // set together with GivesCheckFlag
constexpr Move DiscoveredCheckFlags = GivesCheckFlag | MatesFlag;
constexpr Move DrawnFlag = 1u << 30;
constexpr Move MoveWithoutFlags = GivesCheckFlag - 1;   // the fields, below the lowest flag

// The four castling moves are fixed words: the king's step from e1 or e8.
constexpr Move WhiteCastleKingSide = MakeMoveWord(4, 6, 0, White + King, CastleKingSide);
constexpr Move WhiteCastleQueenSide = MakeMoveWord(4, 2, 0, White + King, CastleQueenSide);
constexpr Move BlackCastleKingSide = MakeMoveWord(60, 62, 0, Black + King, CastleKingSide);
constexpr Move BlackCastleQueenSide = MakeMoveWord(60, 58, 0, Black + King, CastleQueenSide);

// Castling-rights bits.
constexpr int WhiteKingSideRight = 1, WhiteQueenSideRight = 2, BlackKingSideRight = 4,
              BlackQueenSideRight = 8;

constexpr int MaxSearchPly = 64;     // the search's per-ply tables cover plies 0..63
constexpr int PerPlyEntries = 72;    // castling, en-passant and fifty-move arrays
constexpr int MaxListMoves = 256;    // no position has more than 218 legal moves
constexpr int FiftyMovePlies = 100;  // the fifty-move rule counts plies

constexpr const char* InitialFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// Scores.
constexpr int Infinity = 32767;
constexpr int MateScore = 30999;     // mate delivered by the move at ply p scores MateScore - p
constexpr int MateBound = 30000;     // |score| above this is a mate score
// The score of a mate given by the move made at ply: for the side that gives it, and for the side
// it mates.
constexpr int MateIn(int ply) { return MateScore - ply; }
constexpr int MatedIn(int ply) { return ply - MateScore; }
// And back: moves to mate of a score, positive when the side to move mates, negative when it is
// mated, 0 for no mate. A score of exactly +MateBound is no mate: mating scores lie above it. The
// console, the thinking lines of every protocol and the mate note all read mates through it.
constexpr int MateDistance(int score) {
    if (score > MateBound) return (MateScore + 2 - score) / 2;
    if (score <= -MateBound) return -((score + MateScore + 1) >> 1);
    return 0;
}
constexpr int DrawScore = 0;
constexpr int OnePly = 12;           // depth points per ply

// The lowest and the highest square of a non-empty set. A 32-bit build has no 64-bit bit-scan
// instruction, and the 64-bit builtins there become library calls; scanning the right half
// keeps them inline.
inline int LowestSquare(Bitboard b) {
#if UINTPTR_MAX > 0xFFFFFFFFu
    return __builtin_ctzll(b);
#else
    const uint32_t low = uint32_t(b);
    return low ? __builtin_ctz(low) : 32 + __builtin_ctz(uint32_t(b >> 32));
#endif
}
inline int HighestSquare(Bitboard b) {
#if UINTPTR_MAX > 0xFFFFFFFFu
    return 63 - __builtin_clzll(b);
#else
    const uint32_t high = uint32_t(b >> 32);
    return high ? 63 - __builtin_clz(high) : 31 - __builtin_clz(uint32_t(b));
#endif
}
inline int PopLowest(Bitboard& b) {
    const int s = LowestSquare(b);
    b &= b - 1;
    return s;
}
// Without a population-count instruction in the baseline instruction set the builtin becomes a
// library call; adding bits in parallel is faster. The 32-bit build adds the two halves as soon
// as the partial counts fit, so that it never needs a 64-bit multiply.
inline int PopCount(Bitboard b) {
#if defined(__POPCNT__)
    return __builtin_popcountll(b);
#elif UINTPTR_MAX > 0xFFFFFFFFu
    b -= (b >> 1) & 0x5555555555555555ULL;
    b = (b & 0x3333333333333333ULL) + ((b >> 2) & 0x3333333333333333ULL);
    b = (b + (b >> 4)) & 0x0F0F0F0F0F0F0F0FULL;
    return int((b * 0x0101010101010101ULL) >> 56);
#else
    uint32_t lo = uint32_t(b), hi = uint32_t(b >> 32);
    lo -= (lo >> 1) & 0x55555555u;
    hi -= (hi >> 1) & 0x55555555u;
    lo = (lo & 0x33333333u) + ((lo >> 2) & 0x33333333u);
    hi = (hi & 0x33333333u) + ((hi >> 2) & 0x33333333u);
    uint32_t sum = lo + hi;   // at most 8 per nibble
    sum = (sum & 0x0F0F0F0Fu) + ((sum >> 4) & 0x0F0F0F0Fu);
    return int((sum * 0x01010101u) >> 24);
#endif
}
constexpr Bitboard LightSquares = 0x55AA55AA55AA55AAULL, DarkSquares = ~LightSquares;
