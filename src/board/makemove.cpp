// Make and unmake: every representation is updated by XOR, nothing is copied or saved; the
// state a move cannot restore lives in the per-ply arrays. Also the key a move would lead to,
// worked out by the same rules without making it.
#include "makemove.h"

#include "castling.h"
#include <cassert>
#include <cstddef>

namespace {

// A double step records the square jumped over only when an enemy pawn could take there.
inline bool EnemyPawnCanTakeOn(uint32_t e, uint32_t us) {
    return PawnAttackSquares(int(us), e) & pos.pieceBB[Opponent(int(us)) + Pawn];
}

// Only king and rook moves and rook captures can change the castling rights.
inline bool MayChangeRights(int piece, int captured) {
    return IsKingOrRook(piece) || TypeOf(captured) == Rook;
}

// The fields of the move word as unsigned indices, which need no sign extension on the way to
// an address (the ply is passed as a size for the same reason).
constexpr uint32_t FromOf(Move m) { return (m & FromField) >> FromShift; }
constexpr uint32_t ToOf(Move m) { return (m & ToField) >> ToShift; }
constexpr uint32_t CapturedOf(Move m) { return (m & CapturedField) >> CapturedShift; }
constexpr uint32_t PieceOf(Move m) { return (m & PieceField) >> PieceShift; }

// Every helper below returns its change of hashKey instead of applying it, and each path applies
// the sum once: the compiler cannot tell that the piece-indexed stores leave the key alone, and
// would store it again after each of them.

// GCC's straight-line vectoriser pairs two of the three rotated updates into SSE operations that
// take more instructions than plain ones; a value it must hold in a general register stops it.
// (The 32-bit build has no SSE to pair with, and an empty asm would only cost it registers.)
inline Bitboard InGeneralRegister(Bitboard b) {
#if UINTPTR_MAX > 0xFFFFFFFFu
    asm("" : "+r"(b));
#endif
    return b;
}

// Which squares' occupancy a man's move changes: both, or only one when the other square stays
// occupied because a captured man leaves it or comes back to it.
constexpr int FromAndTo = 3, FromOnly = 1, ToOnly = 2;

// Moves a man between two squares in the board, the bitboards, pawnKey and the piece-square sum,
// and in the rotated occupancies of the squares whose occupancy changes; counters do not change.
template <int Changes = FromAndTo> inline uint64_t MoveMan(uint32_t code, uint32_t from, uint32_t to) {
    const OccupancyBits& o = SquareOccupancy;
    const Bitboard fromTo = o.square[from] | o.square[to];
    pos.board[from] = 0;
    pos.board[to] = int32_t(code);
    pos.pieceBB[code] ^= fromTo;
    pos.pieceBB[ColourOf(code)] ^= fromTo;
    if (IsDiagonalSlider(code)) pos.pieceBB[DiagonalSlot] ^= fromTo;
    if (IsOrthogonalSlider(code)) pos.pieceBB[OrthogonalSlot] ^= fromTo;
    if (Changes == FromAndTo) {
        pos.occRot90 ^= InGeneralRegister(o.rot90[from] ^ o.rot90[to]);
        pos.occDiagA1H8 ^= o.diagA1H8[from] ^ o.diagA1H8[to];
        pos.occDiagA8H1 ^= o.diagA8H1[from] ^ o.diagA8H1[to];
    } else {
        const uint32_t changed = Changes == FromOnly ? from : to;
        pos.occRot90 ^= InGeneralRegister(o.rot90[changed]);
        pos.occDiagA1H8 ^= o.diagA1H8[changed];
        pos.occDiagA8H1 ^= o.diagA8H1[changed];
    }
    const uint64_t* const keys = ZobristKeys[code];
    const uint64_t change = keys[from] ^ keys[to];
    if (TypeOf(code) == Pawn) pos.pawnKey ^= change;
    const int8_t* const values = PieceSquareValue[code].data();
    pos.pieceSquareSum += values[to] - values[from];
    return change;
}

// What every move does to the per-ply state first: the side flips and no en-passant square is
// recorded (a double step may record one afterwards). The key loses the en-passant square of the
// ply and flips its side.
inline uint64_t LeavePly(std::size_t ply) {
    pos.epSquare[ply + 1] = 0;
    pos.sideToMove = Opponent(pos.sideToMove);
    return CastleEpKey[pos.epSquare[ply]] ^ SideKey();
}

// Unmaking flips the side back and gives the key back the en-passant square of the ply. The
// square of the next ply (not 0 only after a double step) is its caller's.
inline uint64_t ReturnToPly(std::size_t ply) {
    pos.sideToMove = Opponent(pos.sideToMove);
    return SideKey() ^ CastleEpKey[pos.epSquare[ply]];
}

// The castling rights of the next ply after a move between the two squares.
inline uint64_t UpdateRights(std::size_t ply, uint32_t from, uint32_t to) {
    const uint32_t rights = uint32_t(pos.castleRights[ply]);
    const uint32_t kept = rights & uint32_t(RightsKept[from] & RightsKept[to]);
    pos.castleRights[ply + 1] = int32_t(kept);
    return CastleEpKey[rights] ^ CastleEpKey[kept];
}

// The rights a move changed leave the key again on unmaking.
inline uint64_t RestoreRights(std::size_t ply) {
    return CastleEpKey[uint32_t(pos.castleRights[ply])] ^ CastleEpKey[uint32_t(pos.castleRights[ply + 1])];
}

// A captured man (never a king) leaves (sign -1) or re-enters (+1) a square that stays occupied:
// the piece bitboards, pawnKey and counters, not the rotated occupancies nor the board.
inline uint64_t ToggleCaptured(uint32_t code, uint32_t s, int sign) {
    const Bitboard bit = SquareOccupancy.square[s];
    const uint64_t key = ZobristKeys[code][s];
    const uint32_t colour = ColourOf(code);
    pos.pieceBB[code] ^= bit;
    pos.pieceBB[colour] ^= bit;
    if (TypeOf(code) == Pawn) {
        pos.pawnKey ^= key;
    } else {
        pos.pieceCount[colour + PiecesSlot] += sign;
        if (IsDiagonalSlider(code)) pos.pieceBB[DiagonalSlot] ^= bit;
        if (IsOrthogonalSlider(code)) pos.pieceBB[OrthogonalSlot] ^= bit;
    }
    pos.menCount += sign;
    pos.pieceCount[code] += sign;
    pos.pieceCount[colour + MaterialSlot] += sign * MaterialValue[code];
    pos.materialBalance += sign * PieceValues[code];
    pos.pieceSquareSum += sign * PieceSquareValue[code][s];
    return key;
}

// Every common kind of move has a path of its own below, so that none pays for the registers
// and the tests of the others, and each path is a template on the moving man's code: its colour,
// slider slots, pawn key and rows of keys and values are then constants. A table by code leads
// to the path, one jump in place of the tests of the man's type.

// A plain quiet move: a quiet move of a man other than king and rook, the commonest kind, which
// changes neither the castling rights nor the en-passant square.
template <uint32_t Code> struct PlainQuiet {
    static void Make(Move move, std::size_t ply) {
        const uint64_t key = LeavePly(ply);
        pos.fiftyCount[ply + 1] = TypeOf(Code) == Pawn ? 0 : pos.fiftyCount[ply] + 1;
        pos.castleRights[ply + 1] = pos.castleRights[ply];
        pos.hashKey ^= key ^ MoveMan(Code, FromOf(move), ToOf(move));
    }
    // The next ply has no en-passant square: such a move never records one.
    static void Unmake(Move move, std::size_t ply) {
        const uint64_t key = ReturnToPly(ply);
        pos.hashKey ^= key ^ MoveMan(Code, ToOf(move), FromOf(move));
    }
};

// A quiet step of a king or a rook (castling aside).
template <uint32_t Code> struct KingOrRookStep {
    static void Make(Move move, std::size_t ply) {
        const uint32_t from = FromOf(move), to = ToOf(move);
        uint64_t key = LeavePly(ply);
        pos.fiftyCount[ply + 1] = pos.fiftyCount[ply] + 1;
        if (TypeOf(Code) == King) pos.kingSquare[KingIndex(ColourOf(Code))] = int32_t(to);
        key ^= UpdateRights(ply, from, to);
        pos.hashKey ^= key ^ MoveMan(Code, from, to);
    }
    static void Unmake(Move move, std::size_t ply) {
        const uint32_t from = FromOf(move), to = ToOf(move);
        const uint64_t key = ReturnToPly(ply) ^ RestoreRights(ply);
        if (TypeOf(Code) == King) pos.kingSquare[KingIndex(ColourOf(Code))] = int32_t(from);
        pos.hashKey ^= key ^ MoveMan(Code, to, from);
    }
};

// A capture that is neither en passant nor a promotion: the mover takes the captured man's place,
// so `to` stays occupied.
template <uint32_t Code> struct Capture {
    static void Make(Move move, std::size_t ply) {
        const uint32_t from = FromOf(move), to = ToOf(move), captured = CapturedOf(move);
        uint64_t key = LeavePly(ply);
        pos.fiftyCount[ply + 1] = 0;
        if (MayChangeRights(Code, captured)) {
            if (TypeOf(Code) == King) pos.kingSquare[KingIndex(ColourOf(Code))] = int32_t(to);
            key ^= UpdateRights(ply, from, to);
        } else {
            pos.castleRights[ply + 1] = pos.castleRights[ply];
        }
        key ^= ToggleCaptured(captured, to, -1);
        pos.hashKey ^= key ^ MoveMan<FromOnly>(Code, from, to);
    }
    static void Unmake(Move move, std::size_t ply) {
        const uint32_t from = FromOf(move), to = ToOf(move), captured = CapturedOf(move);
        uint64_t key = ReturnToPly(ply);
        if (MayChangeRights(Code, captured)) {
            if (TypeOf(Code) == King) pos.kingSquare[KingIndex(ColourOf(Code))] = int32_t(from);
            key ^= RestoreRights(ply);
        }
        key ^= MoveMan<ToOnly>(Code, to, from);
        pos.board[to] = int32_t(captured);
        pos.hashKey ^= key ^ ToggleCaptured(captured, to, 1);
    }
};

// A pawn's double step records the square it jumped over when an enemy pawn could take there.
template <uint32_t Code> struct PawnDoubleStep {
    static void Make(Move move, std::size_t ply) {
        constexpr uint32_t us = ColourOf(Code);
        const uint32_t to = ToOf(move), e = us == White ? to - 8 : to + 8;
        uint64_t key = LeavePly(ply);
        pos.fiftyCount[ply + 1] = 0;
        pos.castleRights[ply + 1] = pos.castleRights[ply];
        if (EnemyPawnCanTakeOn(e, us)) {
            key ^= CastleEpKey[e];
            pos.epSquare[ply + 1] = int32_t(e);
        }
        pos.hashKey ^= key ^ MoveMan(Code, FromOf(move), to);
    }
    static void Unmake(Move move, std::size_t ply) {
        const uint64_t key = ReturnToPly(ply) ^ CastleEpKey[pos.epSquare[ply + 1]];
        pos.hashKey ^= key ^ MoveMan(Code, ToOf(move), FromOf(move));
    }
};

// Castling moves both men at once: the king may land on the rook's square or the rook on the
// king's, and either may stay where it stands, so the board loses both before it gets them back
// and each bitboard changes by the exclusive or of a man's two squares.
inline uint64_t MoveCastlingMen(uint32_t king, uint32_t kingFrom, uint32_t kingTo, uint32_t rookFrom,
                                uint32_t rookTo) {
    const OccupancyBits& o = SquareOccupancy;
    const uint32_t rook = ColourOf(king) + Rook;
    pos.board[kingFrom] = pos.board[rookFrom] = 0;
    pos.board[kingTo] = int32_t(king);
    pos.board[rookTo] = int32_t(rook);
    const Bitboard kingMove = o.square[kingFrom] ^ o.square[kingTo], rookMove = o.square[rookFrom] ^ o.square[rookTo];
    pos.pieceBB[king] ^= kingMove;
    pos.pieceBB[rook] ^= rookMove;
    pos.pieceBB[OrthogonalSlot] ^= rookMove;
    pos.pieceBB[ColourOf(king)] ^= kingMove ^ rookMove;
    pos.occRot90 ^= o.rot90[kingFrom] ^ o.rot90[kingTo] ^ o.rot90[rookFrom] ^ o.rot90[rookTo];
    pos.occDiagA1H8 ^= o.diagA1H8[kingFrom] ^ o.diagA1H8[kingTo] ^ o.diagA1H8[rookFrom] ^ o.diagA1H8[rookTo];
    pos.occDiagA8H1 ^= o.diagA8H1[kingFrom] ^ o.diagA8H1[kingTo] ^ o.diagA8H1[rookFrom] ^ o.diagA8H1[rookTo];
    const int8_t* const kingValues = PieceSquareValue[king].data();
    const int8_t* const rookValues = PieceSquareValue[rook].data();
    pos.pieceSquareSum += kingValues[kingTo] - kingValues[kingFrom] + rookValues[rookTo] - rookValues[rookFrom];
    return ZobristKeys[king][kingFrom] ^ ZobristKeys[king][kingTo] ^ ZobristKeys[rook][rookFrom] ^
           ZobristKeys[rook][rookTo];
}

// Castling: the squares are those of the game's rule for the side, constants with the standard
// starts. Castling starts the fifty-move count afresh, as a capture or a pawn move does: the
// engine's rule by design, not a slip (like them it cannot be undone: no position before it can
// occur again).
template <uint32_t Code, bool KingSide, bool Standard> struct Castling {
    static constexpr int index = RuleIndex(ColourOf(Code), KingSide);
    static const CastlingRule& Rule() { return Standard ? StandardRules[index] : CastlingRules[index]; }
    static void Make(Move, std::size_t ply) {
        const CastlingRule& rule = Rule();
        const uint32_t from = FromOf(rule.move), to = ToOf(rule.move);
        uint64_t key = LeavePly(ply) ^ UpdateRights(ply, from, to);
        pos.fiftyCount[ply + 1] = 0;
        pos.kingSquare[KingIndex(ColourOf(Code))] = int32_t(to);
        pos.hashKey ^= key ^ MoveCastlingMen(Code, from, to, uint32_t(rule.rookFrom), uint32_t(rule.rookTo));
    }
    static void Unmake(Move, std::size_t ply) {
        const CastlingRule& rule = Rule();
        const uint32_t from = FromOf(rule.move), to = ToOf(rule.move);
        const uint64_t key = ReturnToPly(ply) ^ RestoreRights(ply);
        pos.kingSquare[KingIndex(ColourOf(Code))] = int32_t(from);
        pos.hashKey ^= key ^ MoveCastlingMen(Code, to, from, uint32_t(rule.rookTo), uint32_t(rule.rookFrom));
    }
};
template <uint32_t Code> using KingSideCastling = Castling<Code, true, false>;
template <uint32_t Code> using QueenSideCastling = Castling<Code, false, false>;
template <uint32_t Code> using StandardKingSideCastling = Castling<Code, true, true>;
template <uint32_t Code> using StandardQueenSideCastling = Castling<Code, false, true>;

// The tables by the moving man's code, filled for the codes that can make that kind of move.
using MovePath = void (*)(Move, std::size_t);
struct PathTable {
    MovePath make[16], unmake[16];
};
template <template <uint32_t> class Path, uint32_t... Codes> constexpr PathTable TableOf() {
    PathTable t{};
    ((t.make[Codes] = &Path<Codes>::Make, t.unmake[Codes] = &Path<Codes>::Unmake), ...);
    return t;
}
constexpr uint32_t WP = White + Pawn, WN = White + Knight, WB = White + Bishop, WR = White + Rook,
                   WQ = White + Queen, WK = White + King, BP = Black + Pawn, BN = Black + Knight,
                   BB = Black + Bishop, BR = Black + Rook, BQ = Black + Queen, BK = Black + King;
constexpr PathTable PlainQuietPaths = TableOf<PlainQuiet, WP, WN, WB, WQ, BP, BN, BB, BQ>();
constexpr PathTable StepPaths = TableOf<KingOrRookStep, WK, WR, BK, BR>();
constexpr PathTable CapturePaths = TableOf<Capture, WP, WN, WB, WR, WQ, WK, BP, BN, BB, BR, BQ, BK>();
constexpr PathTable DoubleStepPaths = TableOf<PawnDoubleStep, WP, BP>();
constexpr PathTable KingSidePaths = TableOf<KingSideCastling, WK, BK>();
constexpr PathTable QueenSidePaths = TableOf<QueenSideCastling, WK, BK>();
constexpr PathTable StandardKingSidePaths = TableOf<StandardKingSideCastling, WK, BK>();
constexpr PathTable StandardQueenSidePaths = TableOf<StandardQueenSideCastling, WK, BK>();

// One mask tests the three fields of a plain quiet move: an ordinary kind, nothing captured, and
// a moving man whose type has its lowest bit set, which only king and rook lack.
constexpr Move PlainQuietMask = KindField | CapturedField | Move(1) << PieceShift;
constexpr Move PlainQuietBits = Move(NormalMove) << KindShift | Move(1) << PieceShift;
constexpr bool IsPlainQuiet(Move move) { return (move & PlainQuietMask) == PlainQuietBits; }

// The mask holds exactly the moves of the plain quiet paths, for every kind, capture and man.
constexpr bool PlainQuietMaskIsExact() {
    for (int kind = NormalMove; kind <= DoubleStep; ++kind)
        for (int captured = 0; captured < 16; ++captured)
            for (int piece = 0; piece < 16; ++piece) {
                if (TypeOf(piece) == 0 || TypeOf(piece) == 4) continue;
                const bool plain = kind == NormalMove && captured == 0 && !IsKingOrRook(piece);
                if (IsPlainQuiet(MakeMoveWord(12, 28, captured, piece, kind)) != plain) return false;
            }
    return IsKingOrRook(King) && IsKingOrRook(Rook) && !IsKingOrRook(Pawn) && !IsKingOrRook(Knight) &&
           !IsKingOrRook(Bishop) && !IsKingOrRook(Queen);
}
static_assert(PlainQuietMaskIsExact(), "the plain quiet mask no longer matches the move word");

// The table of the move's kind; nullptr for en passant and promotion.
inline const PathTable* PathsOf(Move move) {
    if (IsPlainQuiet(move)) return &PlainQuietPaths;
    if (!(move & KindField)) return MoveCaptured(move) ? &CapturePaths : &StepPaths;
    const int kind = MoveKind(move);
    if (kind == DoubleStep) return &DoubleStepPaths;   // far more frequent than the others
    if (kind > CastleQueenSide) return nullptr;
    if (StandardStarts) return kind == CastleKingSide ? &StandardKingSidePaths : &StandardQueenSidePaths;
    return kind == CastleKingSide ? &KingSidePaths : &QueenSidePaths;
}

// En passant and promotion.
[[gnu::noinline]] void MakeRareKind(Move move, std::size_t ply) {
    const uint32_t from = FromOf(move), to = ToOf(move);
    const uint32_t captured = CapturedOf(move), piece = PieceOf(move);
    const int us = pos.sideToMove;
    uint64_t key = LeavePly(ply);
    pos.fiftyCount[ply + 1] = 0;
    if (MayChangeRights(piece, captured)) {   // a pawn that takes a rook on its corner
        key ^= UpdateRights(ply, from, to);
    } else {
        pos.castleRights[ply + 1] = pos.castleRights[ply];
    }
    switch (MoveKind(move)) {
        case EnPassant:
            RemovePiece(captured, SquareBehind(to, us));
            key ^= MoveMan(piece, from, to);
            break;
        default:   // promotion
            RemovePiece(piece, from);
            if (captured) RemovePiece(captured, to);
            AddPiece(us + MovePromotion(move), to);
            break;
    }
    pos.hashKey ^= key;
}

[[gnu::noinline]] void UnmakeRareKind(Move move, std::size_t ply) {
    const uint32_t from = FromOf(move), to = ToOf(move);
    const uint32_t captured = CapturedOf(move), piece = PieceOf(move);
    const int us = Opponent(pos.sideToMove);
    uint64_t key = ReturnToPly(ply);
    if (MayChangeRights(piece, captured)) key ^= RestoreRights(ply);
    switch (MoveKind(move)) {
        case EnPassant:
            key ^= MoveMan(piece, to, from);
            AddPiece(captured, SquareBehind(to, us));
            break;
        default:   // promotion
            RemovePiece(us + MovePromotion(move), to);
            if (captured) AddPiece(captured, to);
            AddPiece(piece, from);
            break;
    }
    pos.hashKey ^= key;
}

}  // namespace

void MakeMove(Move move, int ply) {
    if (const PathTable* paths = PathsOf(move)) paths->make[PieceOf(move)](move, std::size_t(ply));
    else MakeRareKind(move, std::size_t(ply));
    assert(PositionIsConsistent(ply + 1));
}

void UnmakeMove(Move move, int ply) {
    if (const PathTable* paths = PathsOf(move)) paths->unmake[PieceOf(move)](move, std::size_t(ply));
    else UnmakeRareKind(move, std::size_t(ply));
    assert(PositionIsConsistent(ply));
}

void MakeNullMove(int ply) {
    pos.hashKey ^= CastleEpKey[pos.epSquare[ply]] ^ SideKey();
    pos.castleRights[ply + 1] = pos.castleRights[ply];
    pos.epSquare[ply + 1] = 0;
    pos.fiftyCount[ply + 1] = pos.fiftyCount[ply] + 1;
    pos.sideToMove = Opponent(pos.sideToMove);
    assert(PositionIsConsistent(ply + 1));
}

void UnmakeNullMove(int ply) {
    pos.sideToMove = Opponent(pos.sideToMove);
    pos.hashKey ^= SideKey() ^ CastleEpKey[pos.epSquare[ply]];
    assert(PositionIsConsistent(ply));
}

uint64_t KeyAfter(Move move, int ply) {
    const uint32_t piece = PieceOf(move), captured = CapturedOf(move), kind = MoveKind(move);
    if (kind != NormalMove && kind != DoubleStep) return 0;
    const uint32_t from = FromOf(move), to = ToOf(move);
    uint64_t key = pos.hashKey ^ CastleEpKey[pos.epSquare[ply]] ^ SideKey() ^ ZobristKeys[piece][from] ^
                   ZobristKeys[piece][to];
    if (captured) key ^= ZobristKeys[captured][to];
    const uint32_t rights = uint32_t(pos.castleRights[ply]);
    if (rights) key ^= CastleEpKey[rights] ^ CastleEpKey[rights & uint32_t(RightsKept[from] & RightsKept[to])];
    if (kind == DoubleStep) {
        const uint32_t us = uint32_t(pos.sideToMove), e = us == White ? to - 8 : to + 8;
        if (EnemyPawnCanTakeOn(e, us)) key ^= CastleEpKey[e];
    }
    return key;
}

