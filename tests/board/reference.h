// A deliberately simple move generator working on the board array alone: square by square,
// ray by ray, with legality decided by playing the move on a copy of the board and looking for
// an attack on the king. The tests compare the engine's generators with it.
#pragma once
#include "board/castling.h"
#include "board/position.h"
#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace reference {

using Board = std::array<int32_t, 64>;

inline bool Inside(int rank, int file) { return rank >= 0 && rank < 8 && file >= 0 && file < 8; }

constexpr int KnightSteps[8][2] = {{1, 2}, {2, 1}, {2, -1}, {1, -2}, {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}};
constexpr int KingSteps[8][2] = {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}};
constexpr int DiagonalSteps[4][2] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
constexpr int StraightSteps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};

// Does a man of `by` attack square s on board b?
inline bool Attacked(const Board& b, Square s, int by) {
    const int r = RankOf(s), f = FileOf(s);
    const int pawnRank = by == White ? r - 1 : r + 1;
    for (int df : {-1, 1})
        if (Inside(pawnRank, f + df) && b[pawnRank * 8 + f + df] == by + Pawn) return true;
    for (auto& d : KnightSteps)
        if (Inside(r + d[0], f + d[1]) && b[(r + d[0]) * 8 + f + d[1]] == by + Knight) return true;
    for (auto& d : KingSteps)
        if (Inside(r + d[0], f + d[1]) && b[(r + d[0]) * 8 + f + d[1]] == by + King) return true;
    for (int kind = 0; kind < 2; kind++)
        for (auto& d : kind ? StraightSteps : DiagonalSteps)
            for (int rr = r + d[0], ff = f + d[1]; Inside(rr, ff); rr += d[0], ff += d[1]) {
                const int code = b[rr * 8 + ff];
                if (!code) continue;
                if (ColourOf(code) == by && (TypeOf(code) == Queen || TypeOf(code) == (kind ? Rook : Bishop)))
                    return true;
                break;
            }
    return false;
}

inline Board CurrentBoard() {
    Board b;
    for (int s = 0; s < 64; s++) b[s] = pos.board[s];
    return b;
}

inline Square KingOf(const Board& b, int side) {
    for (int s = 0; s < 64; s++)
        if (b[s] == side + King) return s;
    return -1;
}

// The board after a move, played without the engine.
inline Board Played(Board b, Move m) {
    const Square from = MoveFrom(m), to = MoveTo(m);
    const int piece = MovePiece(m), us = ColourOf(piece);
    b[from] = 0;
    b[to] = MoveKind(m) == Promotion ? us + MovePromotion(m) : piece;
    if (MoveKind(m) == EnPassant) b[us == White ? to - 8 : to + 8] = 0;
    if (MoveKind(m) == CastleKingSide || MoveKind(m) == CastleQueenSide) {
        // The rook goes to the f- or d-file, whatever the squares king and rook start on.
        const Square rook = CastlingRookSquare(m), base = us == White ? 0 : 56;
        b[rook] = 0;
        b[to] = piece;
        b[base + (MoveKind(m) == CastleKingSide ? 5 : 3)] = us + Rook;
    }
    return b;
}

inline bool LeavesKingSafe(const Board& b, Move m) {
    const int us = ColourOf(MovePiece(m));
    const Board after = Played(b, m);
    return !Attacked(after, KingOf(after, us), Opponent(us));
}

// Pseudo-legal moves of the side to move (castling already checked for attacked squares).
inline std::vector<Move> PseudoMoves(int ply) {
    const Board b = CurrentBoard();
    const int us = pos.sideToMove, them = Opponent(us);
    std::vector<Move> out;
    const auto add = [&](Square from, Square to, int kind = NormalMove, int promotion = 0) {
        const int captured = kind == EnPassant ? them + Pawn : b[to];
        out.push_back(MakeMoveWord(from, to, captured, b[from], kind, promotion));
    };
    for (Square s = 0; s < 64; s++) {
        const int code = b[s];
        if (!code || ColourOf(code) != us) continue;
        const int r = RankOf(s), f = FileOf(s);
        const auto target = [&](int rr, int ff) {   // 0 off board or own man, 1 empty, 2 enemy
            if (!Inside(rr, ff)) return 0;
            const int t = b[rr * 8 + ff];
            return t == 0 ? 1 : ColourOf(t) == us ? 0 : 2;
        };
        switch (TypeOf(code)) {
            case Pawn: {
                const int dir = us == White ? 1 : -1, last = us == White ? 7 : 0, start = us == White ? 1 : 6;
                const auto pawnTo = [&](Square to) {
                    if (RankOf(to) == last)
                        for (int p : {Queen, Knight, Bishop, Rook}) add(s, to, Promotion, p);
                    else
                        add(s, to);
                };
                if (target(r + dir, f) == 1) {
                    pawnTo((r + dir) * 8 + f);
                    if (r == start && target(r + 2 * dir, f) == 1) add(s, (r + 2 * dir) * 8 + f, DoubleStep);
                }
                for (int df : {-1, 1}) {
                    if (target(r + dir, f + df) == 2) pawnTo((r + dir) * 8 + f + df);
                    if (pos.epSquare[ply] && Inside(r + dir, f + df) && pos.epSquare[ply] == (r + dir) * 8 + f + df)
                        add(s, pos.epSquare[ply], EnPassant);
                }
                break;
            }
            case Knight:
            case King:
                for (auto& d : TypeOf(code) == King ? KingSteps : KnightSteps)
                    if (target(r + d[0], f + d[1])) add(s, (r + d[0]) * 8 + f + d[1]);
                break;
            default:
                for (int kind = 0; kind < 2; kind++) {
                    if (kind == 0 && TypeOf(code) == Rook) continue;
                    if (kind == 1 && TypeOf(code) == Bishop) continue;
                    for (auto& d : kind ? StraightSteps : DiagonalSteps)
                        for (int rr = r + d[0], ff = f + d[1]; target(rr, ff); rr += d[0], ff += d[1]) {
                            add(s, rr * 8 + ff);
                            if (target(rr, ff) == 2) break;
                        }
                }
        }
    }
    // Castling, for any start of king and rook: the right, every square from each man to its
    // target empty but for the two men, the king not in check and not crossing an attacked
    // square (its target is tested after the move, like any king move's).
    const int base = us == White ? 0 : 56, king = KingOf(b, us);
    for (int side = 0; side < 2; side++) {
        const int right = (side == 0 ? WhiteKingSideRight : WhiteQueenSideRight) << (us == White ? 0 : 2);
        if (!(pos.castleRights[ply] & right)) continue;
        const Square rook = CastlingRules[RightIndex(right)].rookFrom;
        const Square kingTo = base + (side == 0 ? 6 : 2), rookTo = base + (side == 0 ? 5 : 3);
        bool clear = b[rook] == us + Rook && !Attacked(b, king, them);
        for (auto [from, to] : {std::pair{king, kingTo}, std::pair{rook, rookTo}})
            for (Square s = std::min(from, to); s <= std::max(from, to); s++)
                if (s != king && s != rook && b[s]) clear = false;
        for (Square s = std::min(king, kingTo); s <= std::max(king, kingTo); s++)
            if (s != king && s != kingTo && Attacked(b, s, them)) clear = false;
        if (clear) out.push_back(MakeMoveWord(king, kingTo, 0, us + King, side == 0 ? CastleKingSide : CastleQueenSide));
    }
    return out;
}

inline std::vector<Move> LegalMoves(int ply) {
    const Board b = CurrentBoard();
    std::vector<Move> out;
    for (Move m : PseudoMoves(ply))
        if (LeavesKingSafe(b, m)) out.push_back(m);
    return out;
}

// The quiet checks among the legal moves: the non-capturing, non-promoting, non-castling moves
// after which the opponent is in check, marked as discovered (a checker other than the moved man
// remains when it is taken off again) or direct.
inline std::vector<Move> QuietChecks(const std::vector<Move>& legal) {
    std::vector<Move> out;
    const Board b = CurrentBoard();
    const int us = pos.sideToMove;
    for (Move m : legal) {
        if (MoveCaptured(m) || MoveKind(m) == Promotion || MoveKind(m) == CastleKingSide ||
            MoveKind(m) == CastleQueenSide)
            continue;
        Board after = Played(b, m);
        const Square king = KingOf(after, Opponent(us));
        if (!Attacked(after, king, us)) continue;
        after[MoveTo(m)] = 0;
        out.push_back(m | (Attacked(after, king, us) ? DiscoveredCheckFlags : GivesCheckFlag));
    }
    return out;
}

}  // namespace reference
