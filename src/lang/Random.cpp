/*
 * Implements Random and the per-thread generator functions. setSeed runs the calling thread's
 * linear congruential generator to fill a 256-word pool, mixes that into 256 words of state, and
 * produces the first batch with generate(). next() hands out pool_ from index 255 down to 0 under
 * the mutex, then calls generate() again. nextInt narrows raw values by masking and rejection.
 * randomFraction and Random's seeding share one thread_local generator, so seeding a Random also
 * changes the fractions that thread gets next.
 */
#include "lang/Random.h"

#include <chrono>

namespace lang {

namespace {

// Starts at 1 on every thread until threadRandSeed or randomFraction's first call replaces it.
thread_local std::uint32_t lcgState = 1;
thread_local bool fractionSeeded = false;

// Only used with n from 2 to 16, where both shifts stay within 0..31.
inline std::uint32_t rotr(std::uint32_t v, int n) { return (v >> n) | (v << (32 - n)); }

inline void mix(std::uint32_t& a, std::uint32_t& b, std::uint32_t& c, std::uint32_t& d, std::uint32_t& e,
                std::uint32_t& f, std::uint32_t& g, std::uint32_t& h) {
    a ^= b << 11;
    d += a;
    b += c;
    b ^= rotr(c, 2);
    e += b;
    c += d;
    c ^= d << 8;
    f += c;
    d += e;
    d ^= rotr(e, 16);
    g += d;
    e += f;
    e ^= f << 10;
    h += e;
    f += g;
    f ^= rotr(g, 4);
    a += f;
    g += h;
    g ^= h << 8;
    b += g;
    h += a;
    h ^= rotr(a, 9);
    c += h;
    a += b;
}

}  // namespace

std::uint32_t tickCount() {
    using namespace std::chrono;
    return static_cast<std::uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void threadRandSeed(unsigned int seed) { lcgState = seed; }

int threadRand() {
    // Unsigned arithmetic wraps modulo 2^32; the mask keeps bits 16..30, so the result is
    // 0..32767.
    lcgState = lcgState * 214013u + 2531011u;
    return static_cast<int>((lcgState >> 16) & 0x7FFF);
}

double randomFraction() {
    if (!fractionSeeded) {
        fractionSeeded = true;
        // Seeds only once per thread; later calls continue the same sequence.
        threadRandSeed(tickCount());
    }
    // Dividing 0..32767 by 32768 gives values from 0 up to 32767/32768, never 1.
    return threadRand() / 32768.0;
}

Random::Random() { setSeed(static_cast<int>(tickCount())); }

Random::Random(int seed) { setSeed(seed); }

void Random::setSeed(int seed) {
    std::lock_guard<std::mutex> g(mutex_);
    // Seeds the calling thread's generator, not a private one, which is why setSeed also changes
    // randomFraction's output on this thread.
    threadRandSeed(static_cast<unsigned int>(seed));
    // Discards between 0 and 9999 outputs, with the count itself taken from the seeded sequence,
    // so the pool depends on the seed in two ways.
    const int skip = threadRand() % 10000;
    for (int i = 0; i < skip; ++i) threadRand();
    for (std::uint32_t& v : pool_) v = static_cast<std::uint32_t>(threadRand());
    for (std::uint32_t& v : state_) v = 0;
    a_ = b_ = c_ = 0;

    std::uint32_t a, b, c, d, e, f, g2, h;
    // All eight mixing words start from the same fixed constant and are scrambled four times
    // before any seed data goes in.
    a = b = c = d = e = f = g2 = h = 0x9E3779B9u;
    for (int i = 0; i < 4; ++i) mix(a, b, c, d, e, f, g2, h);
    // The first pass adds pool_ into the mixer and writes state_. The second pass adds that fresh
    // state_ back in, so every state word depends on the whole pool.
    for (int pass = 0; pass < 2; ++pass) {
        const std::uint32_t* src = pass == 0 ? pool_ : state_;
        for (int i = 0; i < 256; i += 8) {
            a += src[i];
            b += src[i + 1];
            c += src[i + 2];
            d += src[i + 3];
            e += src[i + 4];
            f += src[i + 5];
            g2 += src[i + 6];
            h += src[i + 7];
            mix(a, b, c, d, e, f, g2, h);
            state_[i] = a;
            state_[i + 1] = b;
            state_[i + 2] = c;
            state_[i + 3] = d;
            state_[i + 4] = e;
            state_[i + 5] = f;
            state_[i + 6] = g2;
            state_[i + 7] = h;
        }
    }
    generate();
    // next() decrements position_ before reading, so the first value returned is pool_[255].
    position_ = 256;
}

// c_ rises by one on every batch, and b_ takes it in, so two batches never start from the same
// counters. Each step changes a_ by a shift or rotation chosen by i & 3 and adds the state word
// 128 slots ahead. It replaces state_[i] with a word picked by bits 2..9 of the old value, and
// writes the next output into pool_[i].
void Random::generate() {
    c_ = c_ + 1;
    b_ = b_ + c_;
    for (int i = 0; i < 256; ++i) {
        const std::uint32_t x = state_[i];
        switch (i & 3) {
        case 0: a_ ^= a_ << 13; break;
        case 1: a_ ^= rotr(a_, 6); break;
        case 2: a_ ^= a_ << 2; break;
        default: a_ ^= rotr(a_, 16); break;
        }
        a_ = a_ + state_[(i + 128) & 255];
        const std::uint32_t y = state_[(x >> 2) & 255] + a_ + b_;
        state_[i] = y;
        b_ = state_[(y >> 10) & 255] + x;
        pool_[i] = b_;
    }
}

std::uint32_t Random::next() {
    std::lock_guard<std::mutex> g(mutex_);
    // Once index 0 has been used, position_ reaches -1; a new batch is generated and reading
    // restarts at 255.
    if (--position_ < 0) {
        generate();
        position_ = 255;
    }
    return pool_[position_];
}

int Random::nextInt(int n) {
    if (n <= 0) return 0;
    // k becomes the bit length of n. For example, n = 5 gives k = 3 and mask 7.
    int k = 0;
    while (k < 31 && (n >> k) != 0) ++k;
    const std::uint32_t mask = (1u << k) - 1u;
    for (;;) {
        // The arithmetic shift brings the top k bits of the raw value down; the mask clears any
        // copied sign bits. Draws above n are thrown away and retried, so with n = 5, draws of 6
        // and 7 repeat the loop.
        const std::uint32_t v = (static_cast<std::uint32_t>(static_cast<std::int32_t>(next()) >> (32 - k))) & mask;
        if (v <= static_cast<std::uint32_t>(n)) return static_cast<int>(v);
    }
}

}  // namespace lang
