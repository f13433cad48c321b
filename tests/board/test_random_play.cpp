// Cross-checks of the generators, make/unmake, pins and the legality test of move words over many
// positions reached by random legal play from a fixed seed, against the reference generator and
// brute-force tests.
#include "board_fixture.h"
#include "board/legality.h"
#include "board/quietchecks.h"
#include "reference.h"
#include <algorithm>
#include <cstring>
#include <random>

namespace {

// How often the rarer situations came up, so that the test shows it exercised them.
struct Coverage {
    int enPassant, castling, promotions, discovered, direct, pinnedExtras, foreignLegal, foreignIllegal;
} seen;

using reference::Attacked;
using reference::Board;

std::vector<Move> Sorted(std::vector<Move> v) {
    std::sort(v.begin(), v.end());
    return v;
}

std::vector<Move> Generated(MoveEntry* (*generator)(MoveEntry*, int), int ply) {
    MoveEntry list[MaxListMoves];
    return Moves(list, generator(list, ply));
}

// Everything a make/unmake pair must give back, with the entries of ply + 1 (which making a
// move at ply writes and unmaking leaves) taken from `after`.
bool SameExceptPly(const Position& before, const Position& after, int ply) {
    Position expected = before;
    expected.castleRights[ply + 1] = after.castleRights[ply + 1];
    expected.epSquare[ply + 1] = after.epSquare[ply + 1];
    expected.fiftyCount[ply + 1] = after.fiftyCount[ply + 1];
    return std::memcmp(&expected, &after, sizeof(Position)) == 0;
}

// Pins by brute force: an own man is pinned when taking it off the board lets an enemy slider
// on the same line from the king attack the king; its pin line runs to that slider.
void ExpectPinsMatchBruteForce() {
    UpdatePins();
    const int us = pos.sideToMove;
    const Square k = pos.kingSquare[KingIndex(us)];
    const Board b = reference::CurrentBoard();
    for (Square m = 0; m < 64; m++) {
        if (!b[m] || ColourOf(b[m]) != us || m == k) continue;
        const int step = Direction[k][m];
        bool pinned = false;
        Bitboard line = 0;
        if (step && !(Between[k][m] & Occupancy())) {
            for (Square s = m + step; s >= 0 && s < 64 && Direction[k][s] == step; s += step) {
                if (!b[s]) continue;
                const bool straight = step == 1 || step == -1 || step == 8 || step == -8;
                pinned = ColourOf(b[s]) != us &&
                         (TypeOf(b[s]) == Queen || TypeOf(b[s]) == (straight ? Rook : Bishop));
                line = SquareBit[s] | Between[k][s];
                break;
            }
        }
        ASSERT_EQ((pinnedSet >> m & 1) != 0, pinned) << "square " << m;
        if (pinned) {
            ASSERT_EQ(pinLine[m], line) << "square " << m;
        }
    }
}

// Quiet checks: exactly the legal quiet, non-promoting, non-castling moves after which the
// opponent is in check; discovered ones (a checker other than the moved man) first.
void ExpectQuietChecksMatch(const std::vector<Move>& legal, int ply) {
    const std::vector<Move> expected = reference::QuietChecks(legal);
    const std::vector<Move> got = Generated(GenerateQuietChecks, ply);
    ASSERT_EQ(Sorted(got), Sorted(expected)) << "got " << CoordList(got);
    bool direct = false;
    for (Move m : got) {
        ((m & DiscoveredCheckFlags) == DiscoveredCheckFlags ? seen.discovered : seen.direct)++;
        if ((m & DiscoveredCheckFlags) == GivesCheckFlag) direct = true;
        else ASSERT_FALSE(direct) << "discovered check after a direct one: " << Coord(m);
    }
}

void ExpectGeneratorsMatch(int ply) {
    const std::vector<Move> legal = reference::LegalMoves(ply);
    if (SideToMoveInCheck()) {
        const std::vector<Move> evasions = Generated(GenerateEvasions, ply);
        ASSERT_EQ(Sorted(evasions), Sorted(legal)) << CoordList(evasions);
        return;
    }
    MoveEntry list[MaxListMoves];
    MoveEntry* mid = GenerateCaptures(list, ply);
    const std::vector<Move> captures = Moves(list, mid);
    const std::vector<Move> all = Moves(list, GenerateQuiet(mid, ply));
    ASSERT_EQ(Sorted(all), Sorted(legal)) << CoordList(all);
    for (Move m : captures) {
        const bool queening = MoveKind(m) == Promotion && MovePromotion(m) == Queen;
        ASSERT_TRUE(MoveCaptured(m) || queening) << Coord(m);
        ASSERT_TRUE(!queening || MovePromotion(m) == Queen);
    }
    for (Move m : Moves(mid, list + all.size()))
        ASSERT_TRUE(!MoveCaptured(m) || (MoveKind(m) == Promotion && MovePromotion(m) != Queen)) << Coord(m);

    // The pseudo-legal captures add only moves of pinned men off their line.
    const std::vector<Move> pseudo = Generated(GenerateCapturesPseudo, ply);
    for (Move m : captures) ASSERT_NE(std::find(pseudo.begin(), pseudo.end(), m), pseudo.end()) << Coord(m);
    const Board b = reference::CurrentBoard();
    for (Move m : pseudo) {
        if (std::find(captures.begin(), captures.end(), m) != captures.end()) continue;
        ASSERT_TRUE(pinnedSet >> MoveFrom(m) & 1) << Coord(m);
        ASSERT_FALSE(reference::LeavesKingSafe(b, m)) << Coord(m);
    }
    size_t pinnedCaptures = 0;
    for (Move m : reference::PseudoMoves(ply))
        if ((pinnedSet >> MoveFrom(m) & 1) && !reference::LeavesKingSafe(b, m) &&
            (MoveCaptured(m) || (MoveKind(m) == Promotion && MovePromotion(m) == Queen)))
            pinnedCaptures++;
    ASSERT_EQ(pseudo.size(), captures.size() + pinnedCaptures);
    seen.pinnedExtras += int(pinnedCaptures);
    for (Move m : all) {
        seen.enPassant += MoveKind(m) == EnPassant;
        seen.castling += MoveKind(m) == CastleKingSide || MoveKind(m) == CastleQueenSide;
        seen.promotions += MoveKind(m) == Promotion;
    }

    ExpectQuietChecksMatch(legal, ply);
}

void ExpectMakeUnmakeExact(const std::vector<Move>& moves, int ply) {
    for (Move m : moves) {
        const Position before = pos;
        MakeMove(m, ply);
        ASSERT_TRUE(PositionIsConsistent(ply + 1)) << Coord(m);
        ASSERT_FALSE(IsSquareAttacked(pos.kingSquare[KingIndex(Opponent(pos.sideToMove))], pos.sideToMove)) << Coord(m);
        UnmakeMove(m, ply);
        ASSERT_TRUE(SameExceptPly(before, pos, ply)) << Coord(m);
    }
}

// The attackers of every square, of both colours and of each side alone, are one set: the men
// that attack the square.
void ExpectAttackerSetsAgree() {
    for (Square s = 0; s < 64; s++) {
        const Bitboard all = AttackersOf(s), white = AttackersOfSide<White>(s), black = AttackersOfSide<Black>(s);
        ASSERT_EQ(white, all & pos.pieceBB[White]) << s;
        ASSERT_EQ(black, all & pos.pieceBB[Black]) << s;
        ASSERT_EQ(white != 0, IsSquareAttacked(s, White) != 0) << s;
        ASSERT_EQ(black != 0, IsSquareAttacked(s, Black) != 0) << s;
    }
}

// A word from outside the generators is legal exactly when the generators write it: every legal
// move, the moves of earlier positions (as a table entry of another position would hand them),
// and each legal move with one bit of its word flipped. `pool` carries moves from position to
// position; `random` is not the one that chooses the games' moves.
void ExpectLegalityTestAgrees(const std::vector<Move>& legal, int ply, std::vector<Move>& pool, std::mt19937& random) {
    std::vector<Move> words = legal;
    for (Move m : legal) words.push_back(m ^ (1u << (random() % 28)));
    for (int i = 0; i < 32 && !pool.empty(); ++i) words.push_back(pool[random() % pool.size()]);
    for (size_t i = 0; i < words.size(); ++i) {
        const Move m = words[i];
        const bool expected = std::find(legal.begin(), legal.end(), m) != legal.end();
        ASSERT_EQ(expected, IsLegalMove(m, ply)) << Coord(m) << " word " << std::hex << m;
        ASSERT_EQ(expected, IsLegalMove(m | GivesCheckFlag | DrawnFlag, ply)) << "annotated " << Coord(m);
        if (i >= 2 * legal.size()) (expected ? seen.foreignLegal : seen.foreignIllegal)++;
    }
    for (Move m : legal) {
        if (pool.size() < 4096) pool.push_back(m);
        else pool[random() % pool.size()] = m;
    }
}

const char* const Starts[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -",
    "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
    "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
    "4k3/pppppppp/8/8/8/8/PPPPPPPP/4K3 w - - 0 1",
    "r3k2r/8/8/8/3pPp2/8/8/R3K2R b KQkq e3 0 1",
};

TEST_F(BoardTest, RandomPlayAgreesWithBruteForce) {
    std::mt19937 random(20261220), words(7);
    std::vector<Move> pool;
    int positions = 0, inCheck = 0;
    for (const char* start : Starts) {
        for (int game = 0; game < 40; game++) {
            Setup(start);
            for (int ply = 0; ply < PerPlyEntries - 2; ply++) {
                ASSERT_TRUE(PositionIsConsistent(ply));
                ExpectPinsMatchBruteForce();
                ExpectAttackerSetsAgree();
                ExpectGeneratorsMatch(ply);
                const std::vector<Move> moves = LegalMoveList(ply);
                ExpectMakeUnmakeExact(moves, ply);
                ExpectLegalityTestAgrees(moves, ply, pool, words);
                if (HasFatalFailure()) return;
                if (moves.empty()) break;
                positions++;
                inCheck += SideToMoveInCheck();
                // Prefer captures and promotions now and then, so games reach endings and promote.
                Move m = moves[random() % moves.size()];
                for (Move c : moves)
                    if ((c & CaptureOrPromotionMask) && random() % 3 == 0) m = c;
                MakeMove(m, ply);
            }
        }
    }
    EXPECT_GT(positions, 10000);
    EXPECT_GT(inCheck, 200);
    // The rarer situations came up often enough to have been tested.
    EXPECT_GT(seen.enPassant, 10);
    EXPECT_GT(seen.castling, 100);
    EXPECT_GT(seen.promotions, 100);
    EXPECT_GT(seen.discovered, 20);
    EXPECT_GT(seen.direct, 1000);
    EXPECT_GT(seen.pinnedExtras, 20);
    EXPECT_GT(seen.foreignLegal, 10000);     // other positions' moves, legal here too
    EXPECT_GT(seen.foreignIllegal, 100000);
    std::printf("positions %d in check %d ep %d castling %d promotions %d discovered %d direct %d pinned %d"
                " foreign words legal %d illegal %d\n",
                positions, inCheck, seen.enPassant, seen.castling, seen.promotions, seen.discovered, seen.direct,
                seen.pinnedExtras, seen.foreignLegal, seen.foreignIllegal);
}

}  // namespace
