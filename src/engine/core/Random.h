#pragma once

#include <cstdint>
#include <optional>

namespace Engine {

/// The game's random generator. The same seed gives the same numbers on every machine. Integer ranges exclude their
/// top and give the bottom when empty; float ranges include both ends.
class Random {
public:
    /// Seeded from the system's entropy, or from the run's seed when one is set.
    Random();
    explicit Random(uint64_t seed) { Seed(seed); }

    /// Gives every generator built without a seed from now on one derived from this seed and how many were built
    /// before it, so a run that builds them in the same order draws the same numbers; none goes back to the
    /// system's entropy. The host sets it and process-wide resets clear it.
    static void SetRunSeed(std::optional<uint64_t> seed);

    void Seed(uint64_t seed);

    /// In [min, max); `min` when `max` <= `min`.
    [[nodiscard]] int Range(int min, int max);
    /// In [min, max], both ends included; the ends may come in either order.
    [[nodiscard]] float Range(float min, float max);
    /// In [0, bound); 0 for a bound of 0. A negative bound throws std::invalid_argument.
    [[nodiscard]] int Below(int bound);
    /// In [0, 1], both ends included.
    [[nodiscard]] float Value();
    /// In [0, 1), for choices that must never reach the top.
    [[nodiscard]] double NextDouble();
    /// 32 uniformly random bits.
    [[nodiscard]] uint32_t NextBits();

private:
    uint64_t state = 0;
    uint64_t increment = 1;
};

}  // namespace Engine
