// Pawn structure: the skeleton's score and facts, cached in the pawn hash table.
#pragma once
#include "board/tables.h"
#include "board/types.h"
#include "pawnhash.h"

// Weights x/64 of the pawn terms (also read by the passed-pawn evaluation).
extern int PassedPawnWeight;
extern int PawnStructureWeight;
extern int ClosedPositionTerm;     // 0 switches the locked-pawns term off
extern int ClosedPositionWeight;

// Each search thread's own, like its pawn hash table.
extern constinit thread_local PawnInfo CurrentPawns;   // pawn information of the position being evaluated
extern constinit thread_local uint64_t PawnHashProbes, PawnHashHits;

// Probe-or-compute for pos.pawnKey: copies the entry into CurrentPawns and returns it.
const PawnInfo& ProbePawnHash();
// Fresh computation of the entry for the current position, without touching the table.
void ComputePawnInfo(PawnInfo& info);
// One side's structure sum (good for that side); marks passed and candidate files in info.
int PawnStructure(int side, PawnInfo& info);
// King-shelter quality 0..15 in front of base square f2/c2 (white) or f7/c7 (black).
int ShelterNibble(int side, Square base);

// The files holding a man of the set (a = bit 0).
inline uint8_t FilesOf(Bitboard pawns) {
    uint32_t b = uint32_t(pawns) | uint32_t(pawns >> 32);
    b |= b >> 16;
    return uint8_t(b | b >> 8);
}
// Every square of the files in the set (a = bit 0).
inline Bitboard FilesMask(unsigned files) {
    const uint32_t half = (files & 0xFF) * 0x01010101u;
    return Bitboard(half) << 32 | half;
}

// Pawn geometry of one colour as whole-board shifts: forward is toward that colour's promotion.
// Each walk of the rules (a pawn stepping forward until some square stops it) becomes a fill of
// all pawns at once; the walks of one file never cross, since every pawn stops the walk behind it.
template <int Side> struct Spans {
    static Bitboard Up(Bitboard b) { return Side == White ? b << 8 : b >> 8; }
    static Bitboard Down(Bitboard b) { return Side == White ? b >> 8 : b << 8; }
    // Every square behind a square of b on its file (from Side's view), b's own not included.
    static Bitboard Behind(Bitboard b) {
        if (Side == White) {
            b |= b >> 8;
            b |= b >> 16;
            return (b | b >> 32) >> 8;
        }
        b |= b << 8;
        b |= b << 16;
        return (b | b << 32) << 8;
    }
    // from, plus the squares reached from it stepping forward through open squares only.
    static Bitboard FillForward(Bitboard from, Bitboard open) {
        if (Side == White) {
            from |= open & from << 8;
            open &= open << 8;
            from |= open & from << 16;
            open &= open << 16;
            return from | (open & from << 32);
        }
        from |= open & from >> 8;
        open &= open >> 8;
        from |= open & from >> 16;
        open &= open >> 16;
        return from | (open & from >> 32);
    }
    // The first square of stops ahead of each pawn of from (none for a pawn on its last rank).
    static Bitboard WalkEnds(Bitboard from, Bitboard stops) { return Up(FillForward(from, ~stops)) & stops; }
};
