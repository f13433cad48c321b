// Make and unmake: every representation is updated by XOR, nothing is copied or saved; the
// state a move cannot restore lives in the per-ply arrays.
#include "makemove.h"
#include <cassert>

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

}  // namespace

namespace {

// Castling, en passant and promotion, kept out of the path of the common moves.
[[gnu::noinline]] void MakeRareKind(Move move, int ply, int us) {
    const Square from = MoveFrom(move), to = MoveTo(move);
    const int captured = MoveCaptured(move), piece = MovePiece(move);
    switch (MoveKind(move)) {
        case CastleKingSide:
            MoveMan(us + Rook, from + 3, from + 1);
            MoveMan(piece, from, to);
            pos.fiftyCount[ply + 1] = 0;
            break;
        case CastleQueenSide:
            MoveMan(us + Rook, from - 4, from - 1);
            MoveMan(piece, from, to);
            pos.fiftyCount[ply + 1] = 0;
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

[[gnu::noinline]] void UnmakeRareKind(Move move, int us) {
    const Square from = MoveFrom(move), to = MoveTo(move);
    const int captured = MoveCaptured(move), piece = MovePiece(move);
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

// A quiet move of a man other than king and rook: the commonest kind, and one that can change
// neither the castling rights nor the en-passant square.
inline bool IsPlainQuiet(Move move) {
    return MoveKind(move) == NormalMove && !MoveCaptured(move) && (MovePiece(move) & 1);
}

// MakeMove for a plain quiet move, on a path of its own so that it does not pay for the
// registers the other kinds need.
inline void MakePlainQuiet(Move move, int ply) {
    const int piece = MovePiece(move);
    pos.hashKey ^= CastleEpKey[pos.epSquare[ply]] ^ SideKey();
    pos.epSquare[ply + 1] = 0;
    pos.fiftyCount[ply + 1] = TypeOf(piece) == Pawn ? 0 : pos.fiftyCount[ply] + 1;
    pos.castleRights[ply + 1] = pos.castleRights[ply];
    pos.sideToMove = Opponent(pos.sideToMove);
    MoveMan(piece, MoveFrom(move), MoveTo(move));
}

}  // namespace

void MakeMove(Move move, int ply) {
    if (IsPlainQuiet(move)) {
        MakePlainQuiet(move, ply);
        assert(PositionIsConsistent(ply + 1));
        return;
    }
    const Square from = MoveFrom(move), to = MoveTo(move);
    const int captured = MoveCaptured(move), kind = MoveKind(move);
    const int piece = MovePiece(move);
    const int us = pos.sideToMove;
    const int rights = pos.castleRights[ply];

    pos.hashKey ^= CastleEpKey[pos.epSquare[ply]] ^ SideKey();
    pos.epSquare[ply + 1] = 0;
    pos.fiftyCount[ply + 1] = (captured || TypeOf(piece) == Pawn) ? 0 : pos.fiftyCount[ply] + 1;
    pos.sideToMove = Opponent(us);

    if (MayChangeRights(piece, captured)) {
        if (TypeOf(piece) == King) pos.kingSquare[KingIndex(us)] = to;
        const int kept = rights & RightsMask.kept[from] & RightsMask.kept[to];
        pos.castleRights[ply + 1] = kept;
        pos.hashKey ^= CastleEpKey[rights] ^ CastleEpKey[kept];
    } else {
        pos.castleRights[ply + 1] = rights;
    }

    if (kind == NormalMove) {
        if (captured) {
            // The mover takes the captured man's place: to stays occupied.
            ToggleManBitboards(captured, to);
            UncountMan(captured, to);
            MoveMan<FromOnly>(piece, from, to);
        } else {
            MoveMan(piece, from, to);
        }
    } else if (kind == DoubleStep) {
        const Square e = SquareBehind(to, us);
        const Bitboard capturers = (us == White ? WhitePawnAttacks[e] : BlackPawnAttacks[e]) &
                                   pos.pieceBB[Opponent(us) + Pawn];
        if (capturers) {
            pos.hashKey ^= CastleEpKey[e];
            pos.epSquare[ply + 1] = e;
        }
        MoveMan(piece, from, to);
    } else {
        MakeRareKind(move, ply, us);
    }
    assert(PositionIsConsistent(ply + 1));
}

void UnmakeMove(Move move, int ply) {
    if (IsPlainQuiet(move)) {   // the reverse of MakePlainQuiet
        pos.sideToMove = Opponent(pos.sideToMove);
        pos.hashKey ^= SideKey() ^ CastleEpKey[pos.epSquare[ply + 1]] ^ CastleEpKey[pos.epSquare[ply]];
        MoveMan(MovePiece(move), MoveTo(move), MoveFrom(move));
        assert(PositionIsConsistent(ply));
        return;
    }
    const Square from = MoveFrom(move), to = MoveTo(move);
    const int captured = MoveCaptured(move), kind = MoveKind(move), piece = MovePiece(move);
    const int us = Opponent(pos.sideToMove);
    pos.sideToMove = us;

    pos.hashKey ^= SideKey() ^ CastleEpKey[pos.epSquare[ply + 1]] ^ CastleEpKey[pos.epSquare[ply]];
    if (MayChangeRights(piece, captured)) {
        if (TypeOf(piece) == King) pos.kingSquare[KingIndex(us)] = from;
        pos.hashKey ^= CastleEpKey[pos.castleRights[ply]] ^ CastleEpKey[pos.castleRights[ply + 1]];
    }

    if (kind != NormalMove && kind != DoubleStep) {
        UnmakeRareKind(move, us);
    } else if (captured) {
        MoveMan<ToOnly>(piece, to, from);   // the captured man comes back to `to`
        pos.board[to] = captured;
        ToggleManBitboards(captured, to);
        CountMan(captured, to);
    } else {
        MoveMan(piece, to, from);
    }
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
