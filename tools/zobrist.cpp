// Writes src/board/zobrist.cpp: the 16 x 64 position-key table.
//
// The keys are the first 1024 outputs of splitmix64 started from a fixed seed. They were
// generated once and committed; the opening book is keyed with them, so the committed file must
// never be regenerated with another seed or generator.
//
//   kolva-zobrist > src/board/zobrist.cpp
#include <cstdint>
#include <cstdio>

namespace {

constexpr uint64_t Seed = 0x6B6F6C7661000001ull;   // "kolva", then a serial number

uint64_t SplitMix64(uint64_t& state) {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

}  // namespace

int main() {
    uint64_t state = Seed;
    uint64_t keys[16][64];
    for (auto& row : keys)
        for (auto& key : row) key = SplitMix64(state);

    // A usable table has no zero and no repeated key.
    for (int i = 0; i < 1024; i++) {
        if (keys[i / 64][i % 64] == 0) return 1;
        for (int j = 0; j < i; j++)
            if (keys[i / 64][i % 64] == keys[j / 64][j % 64]) return 1;
    }

    std::printf("// Position keys: written by tools/zobrist.cpp (splitmix64 from a fixed seed), never\n"
                "// changed afterwards because the opening book is keyed with these values.\n"
                "#include \"position.h\"\n\n"
                "extern constexpr uint64_t ZobristKeys[16][64] = {\n");
    for (auto& row : keys) {
        std::printf("    {");
        for (int s = 0; s < 64; s++)
            std::printf("%s0x%016llXull,", s % 4 ? " " : "\n        ", (unsigned long long)row[s]);
        std::printf("\n    },\n");
    }
    std::printf("};\n\n"
                "// Row 0 doubles as the castling-rights and en-passant keys; entry 0 is zero so that a\n"
                "// position without rights or without en-passant square gets no contribution.\n"
                "#define E(i) ZobristKeys[0][i]\n"
                "extern const uint64_t CastleEpKey[48] = {\n    0,");
    for (int i = 1; i < 48; i++) std::printf("%sE(%d),", i % 8 ? " " : "\n    ", i);
    std::printf("\n};\n#undef E\n");
    return 0;
}
