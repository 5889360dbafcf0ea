#pragma once

#include <filesystem>
#include <string>

namespace Bake {

/// Draws a drawing to a PNG of its own size in pixels; throws a BakeError naming the file on a fault.
std::string BakeSvg(const std::filesystem::path& source, const std::filesystem::path& output);

}  // namespace Bake
