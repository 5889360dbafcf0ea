#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace Bake {

/// Holds the string tables of every language (`text/LOCALE/TABLE.json`) against each other: every table that one
/// language has, every other has too, with every key that any language's table of that name has. Returns one
/// message for each table at fault, naming the file and the keys it lacks; none when all agree.
[[nodiscard]] std::vector<std::string> CheckTextTables(const std::filesystem::path& textFolder);

}  // namespace Bake
