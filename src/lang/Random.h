// The game's random number generator: ISAAC with every right shift made a right
// rotation, seeded through the calling thread's linear congruential generator.
// Sequences are reproducible for a given seed.

#ifndef BRISKLANE_LANG_RANDOM_H
#define BRISKLANE_LANG_RANDOM_H

#include "lang/Object.h"

#include <cstdint>
#include <mutex>

namespace lang {

class Random : public Object {
    LANG_CLASS(Random, Object)

    // Seeded with the millisecond tick count.
    Random();
    explicit Random(int seed);
    Random(const Random&) = delete;
    Random& operator=(const Random&) = delete;

    // Also re-seeds the calling thread's generator (see randomFraction).
    void setSeed(int seed);
    // The next raw 32-bit value.
    std::uint32_t next();
    // A value from 0 to n inclusive; 0 when n <= 0.
    int nextInt(int n);

private:
    void generate();

    std::mutex mutex_;
    int position_ = 0;
    std::uint32_t pool_[256] = {};
    std::uint32_t state_[256] = {};
    std::uint32_t a_ = 0, b_ = 0, c_ = 0;
};

// A double in [0, 1) in steps of 1/32768 from the calling thread's own linear
// congruential generator; the first call on a thread seeds it with the tick count.
double randomFraction();

// The per-thread linear congruential generator (state * 214013 + 2531011,
// output bits 16..30), as used by Random's seeding and randomFraction.
void threadRandSeed(unsigned int seed);
int threadRand();

// Milliseconds from a fixed point in the past, wrapping at 32 bits.
std::uint32_t tickCount();

}  // namespace lang

#endif
