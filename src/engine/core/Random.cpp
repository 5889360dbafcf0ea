#include "engine/core/Random.h"

#include <algorithm>
#include <random>
#include <stdexcept>
#include <string>

#include "engine/core/Global.h"

namespace Engine {

namespace {

struct RunSeed {
    std::optional<uint64_t> seed;
    uint64_t built = 0;  ///< generators seeded from it so far
};
Global<RunSeed> runSeed;

/// Spreads neighbouring numbers over the whole range, so the n-th generator of a run does not follow the first.
uint64_t Mix(uint64_t value) {
    value += 0x9e3779b97f4a7c15ull;
    value = (value ^ (value >> 30u)) * 0xbf58476d1ce4e5b9ull;
    value = (value ^ (value >> 27u)) * 0x94d049bb133111ebull;
    return value ^ (value >> 31u);
}

}  // namespace

Random::Random() {
    if (RunSeed& run = *runSeed; run.seed) {
        Seed(Mix(*run.seed + Mix(run.built++)));
        return;
    }
    std::random_device device;
    Seed((static_cast<uint64_t>(device()) << 32) | device());
}

void Random::SetRunSeed(std::optional<uint64_t> seed) { *runSeed = RunSeed{seed, 0}; }

void Random::Seed(uint64_t seed) {
    // A permuted congruential generator: small, fast and the same everywhere, unlike the standard distributions.
    state = 0;
    increment = (seed << 1u) | 1u;
    (void)NextBits();
    state += seed;
    (void)NextBits();
}

uint32_t Random::NextBits() {
    uint64_t old = state;
    state = old * 6364136223846793005ull + increment;
    auto xorShifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    auto rotation = static_cast<uint32_t>(old >> 59u);
    return (xorShifted >> rotation) | (xorShifted << ((32u - rotation) & 31u));
}

int Random::Range(int min, int max) {
    if (max <= min) {
        return min;
    }
    auto span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);  // up to 2^32 - 1
    auto offset = static_cast<int64_t>((static_cast<uint64_t>(NextBits()) * span) >> 32u);
    return static_cast<int>(min + offset);
}

int Random::Below(int bound) {
    if (bound < 0) {
        throw std::invalid_argument("a random number below " + std::to_string(bound) + " was asked for");
    }
    return Range(0, bound);
}

float Random::Value() { return static_cast<float>(static_cast<double>(NextBits()) / 4294967295.0); }

float Random::Range(float min, float max) {
    float low = std::min(min, max);
    float high = std::max(min, max);
    float value = low + (high - low) * Value();
    return std::clamp(value, low, high);  // rounding must not step outside the range
}

double Random::NextDouble() {
    uint64_t bits = (static_cast<uint64_t>(NextBits()) << 32u) | NextBits();
    return static_cast<double>(bits >> 11u) * 0x1.0p-53;
}

}  // namespace Engine
