#pragma once

#include <cstdint>

// Uniform pseudo-random integers (PCG32: small, fast, identical on every platform).
// The program shares one generator (SharedRandom); a batch gives every photo a generator of its
// own seeded from the shared one, so a photo's pattern depends on nothing but its seed.
class TRandom {
public:
    explicit TRandom(std::uint64_t seed = 0) { RandSeed(seed); }

    void RandSeed(std::uint64_t seed);
    // Seeds from the clock.
    void Randomize();

    std::uint32_t Next();
    // 0 to range - 1; 0 when range is 1 or less.
    int Random(int range);

private:
    std::uint64_t m_state = 0;
};

// The program's one shared generator, seeded from the clock on first use. The tips window
// seeds it again with Randomize; tests seed it with RandSeed. User-interface thread only.
TRandom& SharedRandom();

// A seed for one photo's own generator, drawn from the shared one (so a run's patterns follow
// from the shared generator's seed). User-interface thread only.
std::uint64_t NextPhotoSeed();
