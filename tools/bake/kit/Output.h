#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>

namespace Bake {

/// Writes a baked file whole, making its folder first, or throws a `BakeError` that names it. A full disk or a
/// file that cannot be opened must fail the bake, not leave a short file that the game finds damaged later.
void WriteFile(const std::filesystem::path& path, std::string_view bytes);

/// Throws a `BakeError` naming `path` unless it holds exactly `bytes` bytes: the check for a file that a library
/// wrote without saying whether all of it reached the disk.
void CheckWritten(const std::filesystem::path& path, uintmax_t bytes);

/// Throws a `BakeError` naming `path` unless it holds one whole JSON document, as above.
void CheckWrittenJson(const std::filesystem::path& path);

}  // namespace Bake
