// The playing levels. A level searches a node budget that grows geometrically with its rating
// (varied a little from one search to the next), at the lowest levels also no deeper than a few
// plies, over several lines at the lower levels, and then plays one of the best lines it found:
// each line within a score margin of the best gets a random bonus, and the line with the highest
// score plus bonus is played. Budget, depth, lines, margin and bonus are set at a few ratings
// (the anchors, from matches against Stockfish's levels) and interpolated between them, so that
// a weak level loses as a weak player does: it sees little (tactical oversights) and prefers a
// plausible move to the best one, rather than playing a random move now and then. The lower
// levels see a mate as no more than a large gain, so that they can miss it; from MatesSeenElo up
// the shortest mate found is always played.
#include "strength.h"

#include <algorithm>
#include <chrono>
#include <ctime>

#include "threads.h"

bool limitStrength = false;
int levelElo = HighestElo;

namespace {

struct Anchor {
    int elo;
    int64_t nodes;   // the node budget of a search
    int lines;       // the lines searched and chosen among
    int margin;      // centipawns below the best line that a line may still be played
    int bonus;       // the largest random bonus a line gets, centipawns
    int depth;       // the deepest iteration, in plies (0: as deep as the budget goes)
};

// Each anchor's rating is the one its settings measured in games at 60 s + 0.6 s on an idle
// machine, one thread each, against Stockfish's levels and the neighbouring anchors
// (tools/calibrate.sh). Stockfish's levels think on the clock and kolva's count nodes, so the
// scale holds only on a machine as quiet as that: under load Stockfish's levels grow weaker.
constexpr Anchor Anchors[] = {
    {973, 2186, 6, 229, 289, 2},
    {1315, 3099, 5, 152, 192, 3},
    {1419, 7371, 4, 125, 161, 0},
    {1550, 16164, 3, 68, 89, 0},
    {1762, 60916, 2, 28, 36, 0},
    {1885, 323787, 1, 0, 0, 0},
    {2126, 2998116, 1, 0, 0, 0},
};
constexpr int AnchorCount = int(sizeof Anchors / sizeof Anchors[0]);
static_assert(Anchors[0].elo <= LowestElo && Anchors[AnchorCount - 1].elo >= HighestElo);

constexpr int MatesSeenElo = 1400;
constexpr int BlurredMate = 1000;   // what a mate looks like below MatesSeenElo
constexpr int MaxLevelLines = 8;

struct Level {
    int64_t nodes;
    int lines, margin, bonus;
    int depthPercent;   // the deepest iteration in hundredths of a ply (0: no limit)
};

// Powers of two in fixed point, in integers only, so that every build computes the same budget:
// logarithms in 256ths, mantissas with 30 fraction bits.
constexpr int Fraction = 30;
constexpr uint64_t One = uint64_t(1) << Fraction;
// 2^(2^-k), k = 1..8.
constexpr uint64_t RootsOfTwo[8] = {1518500250, 1276901417, 1170923762, 1121280436,
                                    1097253708, 1085434106, 1079572136, 1076653033};

// 256 log2(n), rounded down, for n of 1 to 2^32.
constexpr int Log2In256ths(int64_t n) {
    int whole = 0;
    while ((n >> (whole + 1)) > 0) ++whole;
    uint64_t mantissa = (uint64_t(n) << Fraction) >> whole;   // [1, 2)
    int fraction = 0;
    for (int bit = 128; bit; bit >>= 1) {
        mantissa = (mantissa * mantissa) >> Fraction;
        if (mantissa >= 2 * One) {
            mantissa >>= 1;
            fraction |= bit;
        }
    }
    return whole * 256 + fraction;
}

// 2^(x / 256), for x of 0 to 256 * 32.
int64_t PowerOfTwo(int x) {
    uint64_t mantissa = One;
    for (int k = 0; k < 8; ++k)
        if (x & (128 >> k)) mantissa = (mantissa * RootsOfTwo[k]) >> Fraction;
    return int64_t((mantissa << (x >> 8)) >> Fraction);
}

// x + (y - x) * part / whole, rounded to the nearest.
int Between(int x, int y, int part, int whole) {
    const int step = 2 * (y - x) * part;
    return x + (step + (step >= 0 ? whole : -whole)) / (2 * whole);
}

// The level of the rating in force, interpolated between the anchors around it: the budget
// geometrically, the rest linearly.
Level CurrentLevel() {
    const int elo = std::clamp(levelElo, LowestElo, HighestElo);
    int i = 0;
    while (i + 2 < AnchorCount && Anchors[i + 1].elo <= elo) ++i;
    const Anchor& a = Anchors[i];
    const Anchor& b = Anchors[i + 1];
    const int part = elo - a.elo, whole = b.elo - a.elo;
    const int logNodes = Between(Log2In256ths(a.nodes), Log2In256ths(b.nodes), part, whole);
    // Towards an anchor without a depth limit the limit rises by two plies. A ply is worth a few
    // hundred points at the lowest levels, so a level between two limits takes the deeper one in
    // a share of its searches (StartLevelSearch) rather than stepping from one to the other.
    const int depthPercent =
        a.depth == 0 ? 0 : Between(100 * a.depth, 100 * (b.depth == 0 ? a.depth + 2 : b.depth), part, whole);
    return {PowerOfTwo(logNodes), Between(a.lines, b.lines, part, whole), Between(a.margin, b.margin, part, whole),
            Between(a.bonus, b.bonus, part, whole), depthPercent};
}

// splitmix64: small, fast, and the same sequence on every build.
uint64_t randomState = 0;
uint64_t NextRandom() {
    uint64_t z = (randomState += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
const bool seededAtStartUp =
    (randomState = uint64_t(std::time(nullptr)) ^
                   uint64_t(std::chrono::steady_clock::now().time_since_epoch().count()),
     true);

RootLine noted[MaxLevelLines];
int notedCount = 0;
// The running search's level, drawn as it starts: the budget varied by up to a quarter either way,
// so that a level that chooses among no lines still varies its moves, and the depth limit in
// whole plies.
Level searchLevel{};
int searchDepthLimit = 0;          // plies, 0: none
constexpr int BudgetSpread = 25;   // per cent

int Seen(int score) {
    if (levelElo >= MatesSeenElo) return score;
    return std::clamp(score, -BlurredMate, BlurredMate);
}

}  // namespace

void SeedLevel(uint64_t seed) { randomState = seed; }

int LevelLines(int multiPV) { return limitStrength ? std::max(multiPV, searchLevel.lines) : multiPV; }

// A level that chooses among lines searches at least one iteration of them, however small its
// budget: what it chooses from.
bool LevelBudgetSpent(int64_t nodes) {
    if (!limitStrength) return false;
    return nodes >= searchLevel.nodes && (searchLevel.lines < 2 || notedCount > 0);
}

bool LevelDepthReached(int depth) {
    return limitStrength && searchDepthLimit > 0 && depth > searchDepthLimit;
}

void StartLevelSearch() {
    notedCount = 0;
    if (!limitStrength) return;
    searchLevel = CurrentLevel();
    const int64_t spread = int64_t(NextRandom() % (2 * BudgetSpread + 1)) - BudgetSpread;
    searchLevel.nodes = searchLevel.nodes * (100 + spread) / 100;
    const bool deeper = int(NextRandom() % 100) < searchLevel.depthPercent % 100;
    searchDepthLimit = searchLevel.depthPercent / 100 + (deeper ? 1 : 0);
}

void NoteLevelLines(const RootLine* lines, int count) {
    if (!limitStrength || IsHelperThread()) return;
    notedCount = std::min(count, MaxLevelLines);
    std::copy(lines, lines + notedCount, noted);
}

const RootLine* LevelChoice() {
    const int count = std::min(notedCount, limitStrength ? searchLevel.lines : 0);
    notedCount = 0;
    // A longer mate may lie within the margin of the shortest: from MatesSeenElo up the shortest
    // is played.
    if (count < 2 || (levelElo >= MatesSeenElo && noted[0].score > MateBound)) return nullptr;
    const Level& level = searchLevel;
    const int best = Seen(noted[0].score);
    int chosen = 0, chosenValue = 0;
    for (int k = 0; k < count; ++k) {
        const int seen = Seen(noted[k].score);
        if (seen < best - level.margin) continue;
        const int value = seen + int(NextRandom() % uint64_t(level.bonus + 1));
        if (k == 0 || value > chosenValue) {
            chosen = k;
            chosenValue = value;
        }
    }
    return chosen == 0 ? nullptr : &noted[chosen];
}
