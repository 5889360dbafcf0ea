/*
 * Writes baked files and checks those written by others, turning a short or unreadable result into
 * an error that names the file.
 */
#include "kit/Output.h"

#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "kit/BakeError.h"

namespace Bake {

void WriteFile(const std::filesystem::path& path, std::string_view bytes) {
    // A bare file name has no folder to make.
    if (path.has_parent_path()) {
        std::filesystem::create_directories(path.parent_path());
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();  // the last of it reaches the disk here, and a full disk shows here
    // A stream keeps its failed state, so this one test covers opening, writing and closing.
    if (!out) {
        throw BakeError(path.string(), "file", "cannot be written whole (is the disk full?)");
    }
}

void CheckWritten(const std::filesystem::path& path, uintmax_t bytes) {
    // With an error code a missing file is reported below like any other failure instead of
    // throwing its own kind of exception.
    std::error_code error;
    const uintmax_t size = std::filesystem::file_size(path, error);
    if (error || size != bytes) {
        throw BakeError(path.string(), "file",
                        error ? fmt::format("was not written: {}", error.message())
                              : fmt::format("holds {} of its {} bytes (is the disk full?)", size, bytes));
    }
}

void CheckWrittenJson(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A JSON document that was cut off no longer parses, so parsing finds a short file without
    // knowing its expected size.
    if (!in || !nlohmann::json::accept(text)) {
        throw BakeError(path.string(), "file", "was not written whole (is the disk full?)");
    }
}

}  // namespace Bake
