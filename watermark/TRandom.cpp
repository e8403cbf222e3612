/*
 * A PCG32-style generator: Next steps a 64-bit linear congruential state and returns a permuted
 * 32-bit word of the state it replaced. Random, SharedRandom and NextPhotoSeed all draw from Next.
 */
#include "TRandom.h"

#include <chrono>

namespace {
constexpr std::uint64_t kMultiplier = 6364136223846793005ULL;
constexpr std::uint64_t kIncrement = 1442695040888963407ULL;
}  // namespace

// The same seed always gives the same sequence, and the step before the seed is added keeps a zero
// seed from starting at state zero.
void TRandom::RandSeed(std::uint64_t seed) {
    m_state = 0;
    Next();
    m_state += seed;
    Next();
}

void TRandom::Randomize() {
    const auto now = std::chrono::high_resolution_clock::now().time_since_epoch().count();
    RandSeed(static_cast<std::uint64_t>(now));
}

std::uint32_t TRandom::Next() {
    const std::uint64_t old = m_state;
    m_state = old * kMultiplier + kIncrement;
    const auto xorShifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
    const auto rot = static_cast<std::uint32_t>(old >> 59u);
    return (xorShifted >> rot) | (xorShifted << ((32u - rot) & 31u));
}

int TRandom::Random(int range) {
    if (range <= 1) return 0;
    // Multiply-shift maps 32 random bits onto the range without a modulo's bias towards low values.
    return static_cast<int>((std::uint64_t(Next()) * std::uint64_t(range)) >> 32u);
}

TRandom& SharedRandom() {
    static TRandom shared = [] {
        TRandom r;
        r.Randomize();
        return r;
    }();
    return shared;
}

std::uint64_t NextPhotoSeed() {
    // The first draw fills the high 32 bits and the second fills the low 32.
    const std::uint64_t high = SharedRandom().Next();
    return (high << 32) | SharedRandom().Next();
}
