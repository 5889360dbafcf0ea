#pragma once

#include <filesystem>
#include <string>

#include "kit/Image.h"

namespace Bake {

/// Draws a drawing to a PNG of its own size in pixels; throws a BakeError naming the file on a fault.
std::string BakeSvg(const std::filesystem::path& source, const std::filesystem::path& output);

/// Draws a drawing held in memory, `width` x `height` pixels, for a texture that wants real lettering; throws a
/// BakeError naming `what` on a fault.
[[nodiscard]] Image DrawSvg(const std::string& svg, int width, int height, const std::string& what);

}  // namespace Bake
