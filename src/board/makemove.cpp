// Make and unmake: every representation is updated by XOR, nothing is copied or saved; the
// state a move cannot restore lives in the per-ply arrays.
#include "makemove.h"
#include <cassert>
#include <cstddef>

namespace {

// Castling rights that survive a move from or to each square. With rights only ever recorded
// while king and rook stand at home, masking by both squares of the move clears exactly the
// rights of a king that moves, of a rook that leaves its corner, and of a rook captured there.
constexpr int RightsKept(Square s) {
    switch (s) {
        case 0: return 15 & ~WhiteQueenSideRight;
        case 4: return 15 & ~(WhiteKingSideRight | WhiteQueenSideRight);
        case 7: return 15 & ~WhiteKingSideRight;
        case 56: return 15 & ~BlackQueenSideRight;
        case 60: return 15 & ~(BlackKingSideRight | BlackQueenSideRight);
        case 63: return 15 & ~BlackKingSideRight;
        default: return 15;
    }
}
constexpr auto RightsMask = [] {
    struct { int32_t kept[64]; } t{};
    for (Square s = 0; s < 64; s++) t.kept[s] = RightsKept(s);
    return t;
}();

// Only king and rook moves and rook captures can change the castling rights; king and rook are
// the two even piece types.
inline bool MayChangeRights(int piece, int captured) {
    return !(piece & 1) || TypeOf(captured) == Rook;
}

// The fields of the move word as unsigned indices, which need no sign extension on the way to
// an address.
constexpr uint32_t FromOf(Move m) { return m & 63; }
constexpr uint32_t ToOf(Move m) { return (m >> 6) & 63; }
constexpr uint32_t CapturedOf(Move m) { return (m >> 16) & 15; }
constexpr uint32_t PieceOf(Move m) { return (m >> 20) & 15; }

// What every move to the per-ply state and the key first: the en-passant square of the ply
// leaves the key, the side flips, and no en-passant square is recorded (a double step may record
// one afterwards).
inline void LeavePly(std::size_t ply) {
    pos.hashKey ^= CastleEpKey[pos.epSquare[ply]] ^ SideKey();
    pos.epSquare[ply + 1] = 0;
    pos.sideToMove = Opponent(pos.sideToMove);
}

// The castling rights of the next ply after a move between the two squares, in the key too.
inline void UpdateRights(std::size_t ply, uint32_t from, uint32_t to) {
    const int rights = pos.castleRights[ply];
    const int kept = rights & RightsMask.kept[from] & RightsMask.kept[to];
    pos.castleRights[ply + 1] = kept;
    pos.hashKey ^= CastleEpKey[rights] ^ CastleEpKey[kept];
}

// The rights a move changed leave the key again on unmaking.
inline void RestoreRightsKey(std::size_t ply) {
    pos.hashKey ^= CastleEpKey[pos.castleRights[ply]] ^ CastleEpKey[pos.castleRights[ply + 1]];
}

// A captured man (never a king) leaves or re-enters a square that stays occupied: the piece
// bitboards, keys and counters, not the rotated occupancies nor the board.
inline void ToggleCaptured(uint32_t code, uint32_t s, int sign) {
    const Bitboard bit = SquareOccupancy.square[s];
    const uint64_t key = ZobristKeys[code][s];
    const uint32_t colour = ColourOf(code);
    pos.pieceBB[code] ^= bit;
    pos.pieceBB[colour] ^= bit;
    pos.hashKey ^= key;
    if (TypeOf(code) == Pawn) {
        pos.pawnKey ^= key;
    } else {
        pos.pieceCount[colour + PiecesSlot] += sign;
        if (IsDiagonalSlider(code)) pos.pieceBB[DiagonalSlot] ^= bit;
        if (IsOrthogonalSlider(code)) pos.pieceBB[OrthogonalSlot] ^= bit;
    }
    pos.menCount += sign;
    pos.pieceCount[code] += sign;
    pos.pieceCount[colour] += sign * MaterialValue[code];
    pos.materialBalance += sign * PieceValues[code];
    pos.pieceSquareSum += sign * PieceSquareValue[code][s];
}

// Every kind of move has a path of its own below, so that none pays for the registers and the
// tests of the others. The plain quiet path is the commonest: a quiet move of a man other than
// king and rook, which changes neither the castling rights nor the en-passant square. One mask
// tests its three fields: kind 0, nothing captured, an odd piece type.
constexpr Move PlainQuietMask = 0x071F0000, PlainQuietBits = 0x00100000, KindMask = 0x07000000;
inline bool IsPlainQuiet(Move move) { return (move & PlainQuietMask) == PlainQuietBits; }

inline void MakePlainQuiet(Move move, std::size_t ply) {
    const uint32_t piece = PieceOf(move);
    LeavePly(ply);
    pos.fiftyCount[ply + 1] = TypeOf(piece) == Pawn ? 0 : pos.fiftyCount[ply] + 1;
    pos.castleRights[ply + 1] = pos.castleRights[ply];
    MoveMan(piece, FromOf(move), ToOf(move));
}

// The reverse. Such a move never records an en-passant square, so only the one of the ply before
// comes back into the key.
inline void UnmakePlainQuiet(Move move, std::size_t ply) {
    pos.sideToMove = Opponent(pos.sideToMove);
    pos.hashKey ^= SideKey() ^ CastleEpKey[pos.epSquare[ply]];
    MoveMan(PieceOf(move), ToOf(move), FromOf(move));
}

// A quiet step of a king or a rook (castling aside).
[[gnu::noinline]] void MakeKingOrRookStep(Move move, std::size_t ply) {
    const uint32_t from = FromOf(move), to = ToOf(move);
    const uint32_t piece = PieceOf(move);
    LeavePly(ply);
    pos.fiftyCount[ply + 1] = pos.fiftyCount[ply] + 1;
    if (TypeOf(piece) == King) pos.kingSquare[KingIndex(ColourOf(piece))] = to;
    UpdateRights(ply, from, to);
    MoveMan(piece, from, to);
}

[[gnu::noinline]] void UnmakeKingOrRookStep(Move move, std::size_t ply) {
    const uint32_t from = FromOf(move), to = ToOf(move);
    const uint32_t piece = PieceOf(move);
    pos.sideToMove = Opponent(pos.sideToMove);
    pos.hashKey ^= SideKey() ^ CastleEpKey[pos.epSquare[ply]];
    if (TypeOf(piece) == King) pos.kingSquare[KingIndex(ColourOf(piece))] = from;
    RestoreRightsKey(ply);
    MoveMan(piece, to, from);
}

// A capture that is neither en passant nor a promotion: the mover takes the captured man's place,
// so `to` stays occupied.
[[gnu::noinline]] void MakeCapture(Move move, std::size_t ply) {
    const uint32_t from = FromOf(move), to = ToOf(move);
    const uint32_t captured = CapturedOf(move), piece = PieceOf(move);
    LeavePly(ply);
    pos.fiftyCount[ply + 1] = 0;
    if (MayChangeRights(piece, captured)) {
        if (TypeOf(piece) == King) pos.kingSquare[KingIndex(ColourOf(piece))] = to;
        UpdateRights(ply, from, to);
    } else {
        pos.castleRights[ply + 1] = pos.castleRights[ply];
    }
    ToggleCaptured(captured, to, -1);
    MoveMan<FromOnly>(piece, from, to);
}

[[gnu::noinline]] void UnmakeCapture(Move move, std::size_t ply) {
    const uint32_t from = FromOf(move), to = ToOf(move);
    const uint32_t captured = CapturedOf(move), piece = PieceOf(move);
    pos.sideToMove = Opponent(pos.sideToMove);
    pos.hashKey ^= SideKey() ^ CastleEpKey[pos.epSquare[ply]];
    if (MayChangeRights(piece, captured)) {
        if (TypeOf(piece) == King) pos.kingSquare[KingIndex(ColourOf(piece))] = from;
        RestoreRightsKey(ply);
    }
    MoveMan<ToOnly>(piece, to, from);
    pos.board[to] = captured;
    ToggleCaptured(captured, to, 1);
}

// A pawn's double step records the square it jumped over when an enemy pawn could take there.
[[gnu::noinline]] void MakeDoubleStep(Move move, std::size_t ply) {
    const uint32_t from = FromOf(move), to = ToOf(move);
    const uint32_t piece = PieceOf(move), us = ColourOf(piece);
    LeavePly(ply);
    pos.fiftyCount[ply + 1] = 0;
    pos.castleRights[ply + 1] = pos.castleRights[ply];
    const Square e = SquareBehind(to, us);
    const Bitboard capturers = (us == White ? WhitePawnAttacks[e] : BlackPawnAttacks[e]) &
                               pos.pieceBB[Opponent(us) + Pawn];
    if (capturers) {
        pos.hashKey ^= CastleEpKey[e];
        pos.epSquare[ply + 1] = e;
    }
    MoveMan(piece, from, to);
}

[[gnu::noinline]] void UnmakeDoubleStep(Move move, std::size_t ply) {
    pos.sideToMove = Opponent(pos.sideToMove);
    pos.hashKey ^= SideKey() ^ CastleEpKey[pos.epSquare[ply + 1]] ^ CastleEpKey[pos.epSquare[ply]];
    MoveMan(PieceOf(move), ToOf(move), FromOf(move));
}

// Castling, en passant and promotion.
[[gnu::noinline]] void MakeRareKind(Move move, std::size_t ply) {
    const uint32_t from = FromOf(move), to = ToOf(move);
    const uint32_t captured = CapturedOf(move), piece = PieceOf(move);
    const int us = pos.sideToMove;
    LeavePly(ply);
    pos.fiftyCount[ply + 1] = 0;
    if (MayChangeRights(piece, captured)) {
        if (TypeOf(piece) == King) pos.kingSquare[KingIndex(us)] = to;
        UpdateRights(ply, from, to);
    } else {
        pos.castleRights[ply + 1] = pos.castleRights[ply];
    }
    switch (MoveKind(move)) {
        case CastleKingSide:
            MoveMan(us + Rook, from + 3, from + 1);
            MoveMan(piece, from, to);
            break;
        case CastleQueenSide:
            MoveMan(us + Rook, from - 4, from - 1);
            MoveMan(piece, from, to);
            break;
        case EnPassant:
            RemovePiece(captured, SquareBehind(to, us));
            MoveMan(piece, from, to);
            break;
        default:   // promotion
            RemovePiece(piece, from);
            if (captured) RemovePiece(captured, to);
            AddPiece(us + MovePromotion(move), to);
            break;
    }
}

[[gnu::noinline]] void UnmakeRareKind(Move move, std::size_t ply) {
    const uint32_t from = FromOf(move), to = ToOf(move);
    const uint32_t captured = CapturedOf(move), piece = PieceOf(move);
    const int us = Opponent(pos.sideToMove);
    pos.sideToMove = us;
    pos.hashKey ^= SideKey() ^ CastleEpKey[pos.epSquare[ply]];
    if (MayChangeRights(piece, captured)) {
        if (TypeOf(piece) == King) pos.kingSquare[KingIndex(us)] = from;
        RestoreRightsKey(ply);
    }
    switch (MoveKind(move)) {
        case CastleKingSide:
            MoveMan(us + Rook, from + 1, from + 3);
            MoveMan(piece, to, from);
            break;
        case CastleQueenSide:
            MoveMan(us + Rook, from - 1, from - 4);
            MoveMan(piece, to, from);
            break;
        case EnPassant:
            MoveMan(piece, to, from);
            AddPiece(captured, SquareBehind(to, us));
            break;
        default:   // promotion
            RemovePiece(us + MovePromotion(move), to);
            if (captured) AddPiece(captured, to);
            AddPiece(piece, from);
            break;
    }
}

}  // namespace

void MakeMove(Move move, int signedPly) {
    const std::size_t ply = std::size_t(signedPly);   // no sign extension for each per-ply entry
    if (IsPlainQuiet(move)) MakePlainQuiet(move, ply);
    else if (!(move & KindMask)) MoveCaptured(move) ? MakeCapture(move, ply) : MakeKingOrRookStep(move, ply);
    else if (MoveKind(move) == DoubleStep) MakeDoubleStep(move, ply);
    else MakeRareKind(move, ply);
    assert(PositionIsConsistent(signedPly + 1));
}

void UnmakeMove(Move move, int signedPly) {
    const std::size_t ply = std::size_t(signedPly);
    if (IsPlainQuiet(move)) UnmakePlainQuiet(move, ply);
    else if (!(move & KindMask)) MoveCaptured(move) ? UnmakeCapture(move, ply) : UnmakeKingOrRookStep(move, ply);
    else if (MoveKind(move) == DoubleStep) UnmakeDoubleStep(move, ply);
    else UnmakeRareKind(move, ply);
    assert(PositionIsConsistent(signedPly));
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
