#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace Bake {

/// Raise when the kit makes different output from the same sources; the tool's own build counts too.
inline constexpr int kBakeVersion = 2;

struct BakeOptions {
    std::filesystem::path assets = "assets";
    std::filesystem::path out = "build/data";
    bool force = false;  ///< bake even what is up to date
    int jobs = 0;        ///< 0: as many as the machine has
};

struct BakeReport {
    int baked = 0;
    int skipped = 0;
    std::vector<std::string> errors;  ///< one line each: file, entry, problem
    std::vector<std::string> notes;   ///< what was made: triangle counts and times
};

/// Bakes every source under `assets` into `out`. Sources are independent and baked in parallel; a source whose
/// fingerprint (its bytes, the bake version and the tool) matches the stamp of the last bake is skipped.
[[nodiscard]] BakeReport BakeAll(const BakeOptions& options);

/// Bakes one bus description into `outDirectory`; throws a BakeError on a fault. Returns a note for the log.
std::string BakeBus(const std::filesystem::path& source, const std::filesystem::path& outDirectory);
/// Bakes one figure's description into `outDirectory`; throws a BakeError on a fault. Returns a note for the log.
std::string BakePerson(const std::filesystem::path& source, const std::filesystem::path& outDirectory);
/// Bakes one car's description into `outDirectory`; throws a BakeError on a fault. Returns a note for the log.
std::string BakeCar(const std::filesystem::path& source, const std::filesystem::path& outDirectory);
/// Bakes the building kit's sample streets from assets/city/buildings.json.
std::string BakeCity(const std::filesystem::path& source, const std::filesystem::path& outDirectory);

}  // namespace Bake
