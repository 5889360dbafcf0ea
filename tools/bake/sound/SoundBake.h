#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace Bake {

/// One sound made from a recipe: mono samples at `kSoundRate`.
struct SynthSound {
    std::string name;
    std::vector<float> samples;
    bool loop = false;
};

inline constexpr int kSoundRate = 48000;  ///< Hz
/// No baked sample reaches above this; the mix keeps the rest as headroom.
inline constexpr float kSoundPeak = 0.89f;

/// Synthesises one entry of a recipe's "sounds". A loop holds a whole number of periods of its tone and its seam is
/// cross-faded, so that it repeats without a click; every sound is scaled to `kSoundPeak`. Throws a `BakeError`
/// naming `file` and the entry.
[[nodiscard]] SynthSound Synthesise(const nlohmann::json& recipe, const std::string& file);

/// Bakes a recipe file: its sounds as WAV files and its "bank" as the bank description, both into `outDirectory`.
std::string BakeSound(const std::filesystem::path& source, const std::filesystem::path& outDirectory);

}  // namespace Bake
