// Legal move generation on whole bitboards, in a fixed order that move ordering and the root
// list build on.
#include "movegen.h"
#include "movewriter.h"

#include "castling.h"

using namespace movewriter;

namespace {

constexpr int QueenOnly[] = {Queen};
constexpr int UnderPromotions[] = {Knight, Bishop, Rook};
constexpr int AllPromotions[] = {Queen, Knight, Bishop, Rook};

// En-passant captures onto ep. Besides the pin rule, the capture is refused when taking both
// pawns off the king's rank would open it to an enemy rook or queen.
template <int Us> MoveEntry* AddEnPassant(MoveEntry* list, Square ep, Bitboard pinned) {
    constexpr int them = Opponent(Us);
    const Square c = SquareBehind(ep, Us);
    const Square k = pos.kingSquare[KingIndex(Us)];
    const Bitboard occ = Occupancy();
    const Bitboard rankSliders = pos.pieceBB[OrthogonalSlot] & pos.pieceBB[them] & RankMask[RankOf(c)];
    const bool onKingRank = RankOf(c) == RankOf(k);
    Bitboard capturers = PawnAttackSquares(Opponent(Us), ep) & pos.pieceBB[Us + Pawn];
    while (capturers) {
        const Square g = PopLowest(capturers);
        if (PinForbids(pinned, g, ep)) continue;
        if (onKingRank) {
            const bool gNextToKing = !(Between[g][k] & occ);
            if (gNextToKing ? (RankLookup(c) & rankSliders) != 0
                            : !(Between[c][k] & occ) && (RankLookup(g) & rankSliders))
                continue;
        }
        list->move = MakeMoveWord(g, ep, them + Pawn, Us + Pawn, EnPassant);
        list++;
    }
    return list;
}

template <int Us> MoveEntry* Captures(MoveEntry* list, int ply, Bitboard pinned) {
    using G = PawnGeometry<Us>;
    const Bitboard own = pos.pieceBB[Us], enemy = pos.pieceBB[Opponent(Us)];
    list = AddPieceMoves(list, enemy, pinned, own & ~pos.pieceBB[G::PawnCode]);
    const Bitboard pawns = pos.pieceBB[G::PawnCode] & ~G::BeforePromotion;
    list = WritePawnMoves(list, G::CaptureA(pawns) & enemy, G::TowardA, pinned, G::PawnCode);
    list = WritePawnMoves(list, G::CaptureH(pawns) & enemy, G::TowardH, pinned, G::PawnCode);
    if (pos.epSquare[ply]) list = AddEnPassant<Us>(list, pos.epSquare[ply], pinned);
    return AddPromotions<Us>(list, ~Bitboard(0), pinned, QueenOnly);
}

// Castling of one side: the squares the two men cross empty, the squares the king crosses and
// lands on not attacked, and no enemy on the rank behind a rook that leaves the king's target
// open. The king's own square is not tested: this runs only out of check.
template <int Us> [[gnu::always_inline]] inline bool CastlingAllowed(const CastlingRule& c, Bitboard occ) {
    constexpr int them = Opponent(Us), base = Us == White ? 0 : 56;
    if (occ & c.mustBeEmpty) return false;
    for (Bitboard path = c.kingPath; path;)
        if (IsSquareAttacked(PopLowest(path), them)) return false;
    if (!c.rookShield) return true;
    const Square target = MoveTo(c.move);
    const Bitboard rank = RankAttacks[target][((occ ^ c.rookShield) >> base) & 127];
    return !(rank & pos.pieceBB[OrthogonalSlot] & pos.pieceBB[them]);
}

// With the standard starts the rules are constants, and so are the squares tested.
template <int Us, bool Standard> MoveEntry* AddCastlingBy(MoveEntry* list, int rights) {
    constexpr int kingSide = Us == White ? WhiteKingSideRight : BlackKingSideRight;
    constexpr int queenSide = Us == White ? WhiteQueenSideRight : BlackQueenSideRight;
    const CastlingRule* const rules = Standard ? StandardRules : CastlingRules;
    const Bitboard occ = Occupancy();
    if (rights & kingSide) {
        const CastlingRule& c = rules[RuleIndex(Us, true)];
        if (CastlingAllowed<Us>(c, occ)) (list++)->move = c.move;
    }
    if (rights & queenSide) {
        const CastlingRule& c = rules[RuleIndex(Us, false)];
        if (CastlingAllowed<Us>(c, occ)) (list++)->move = c.move;
    }
    return list;
}

template <int Us> MoveEntry* AddCastling(MoveEntry* list, int rights) {
    return StandardStarts ? AddCastlingBy<Us, true>(list, rights) : AddCastlingBy<Us, false>(list, rights);
}

template <int Us> MoveEntry* Quiet(MoveEntry* list, int ply) {
    UpdatePins();
    if (pos.castleRights[ply]) list = AddCastling<Us>(list, pos.castleRights[ply]);
    const Bitboard empty = ~Occupancy();
    list = AddPieceMoves<true>(list, empty, pinnedSet, pos.pieceBB[Us] & ~pos.pieceBB[Us + Pawn]);
    list = AddPawnSteps<Us>(list, ~Bitboard(0), pinnedSet);
    return AddPromotions<Us>(list, ~Bitboard(0), pinnedSet, UnderPromotions);
}

template <int Us> MoveEntry* Evasions(MoveEntry* list, int ply) {
    using G = PawnGeometry<Us>;
    const int them = Opponent(Us);
    const Square k = pos.kingSquare[KingIndex(Us)];
    const Bitboard checkers = FindCheckers();
    // A king step straight away from a checking slider stays on its line, which the attack test
    // cannot see while the king itself blocks it. Every checker counts: set-up accepts positions
    // with three or more, which no game reaches.
    Bitboard behind = 0;
    for (Bitboard c = checkers & ~pos.pieceBB[them + Pawn]; c;) behind |= RayToward(k, Direction[PopLowest(c)][k]);
    for (Bitboard t = KingAttacks[k] & ~pos.pieceBB[Us] & ~behind; t;) {
        const Square to = PopLowest(t);
        if (!IsSquareAttacked(to, them)) list = Write(list, k, to, Us + King);
    }
    if (checkers & (checkers - 1)) return list;

    const Square first = LowestSquare(checkers);
    const Bitboard targets = SquareBit[first] | (Direction[k][first] ? Between[k][first] : 0);
    UpdatePins();
    const Bitboard own = pos.pieceBB[Us];
    list = AddPieceMoves(list, targets, pinnedSet, own & ~pos.pieceBB[G::PawnCode] & ~pos.pieceBB[Us + King]);
    list = AddPawnSteps<Us>(list, targets, pinnedSet);
    const Bitboard pawns = pos.pieceBB[G::PawnCode] & ~G::BeforePromotion;
    const Bitboard victims = targets & pos.pieceBB[them];
    list = WritePawnMoves(list, G::CaptureA(pawns) & victims, G::TowardA, pinnedSet, G::PawnCode);
    list = WritePawnMoves(list, G::CaptureH(pawns) & victims, G::TowardH, pinnedSet, G::PawnCode);
    const Square ep = pos.epSquare[ply];
    if (ep && ((targets & SquareBit[ep]) || first == SquareBehind(ep, Us)))
        list = AddEnPassant<Us>(list, ep, pinnedSet);
    return AddPromotions<Us>(list, targets, pinnedSet, AllPromotions);
}

}  // namespace

MoveEntry* GenerateCaptures(MoveEntry* list, int ply) {
    UpdatePins();
    return pos.sideToMove == White ? Captures<White>(list, ply, pinnedSet) : Captures<Black>(list, ply, pinnedSet);
}

MoveEntry* GenerateCapturesPseudo(MoveEntry* list, int ply) {
    return pos.sideToMove == White ? Captures<White>(list, ply, 0) : Captures<Black>(list, ply, 0);
}

MoveEntry* GenerateQuiet(MoveEntry* list, int ply) {
    return pos.sideToMove == White ? Quiet<White>(list, ply) : Quiet<Black>(list, ply);
}

MoveEntry* GenerateEvasions(MoveEntry* list, int ply) {
    return pos.sideToMove == White ? Evasions<White>(list, ply) : Evasions<Black>(list, ply);
}

MoveEntry* GenerateLegal(MoveEntry* list, int ply) {
    if (SideToMoveInCheck()) return GenerateEvasions(list, ply);
    return GenerateQuiet(GenerateCaptures(list, ply), ply);
}
