#pragma once

#include <stdexcept>
#include <string>

#include <fmt/format.h>

namespace Bake {

/// A fault in a source or in what the bake made from it. It names the file and the entry at fault, so that the
/// one line printed tells the author where to look.
class BakeError : public std::runtime_error {
public:
    BakeError(std::string file, std::string entry, const std::string& problem)
        : std::runtime_error(fmt::format("{}: {}: {}", file, entry, problem)), file(std::move(file)), entry(std::move(entry)) {}

    [[nodiscard]] const std::string& File() const { return file; }
    [[nodiscard]] const std::string& Entry() const { return entry; }

private:
    std::string file;
    std::string entry;
};

}  // namespace Bake
