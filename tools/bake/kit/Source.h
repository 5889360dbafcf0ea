#pragma once

#include <filesystem>
#include <string>

#include <glm/vec3.hpp>
#include <nlohmann/json.hpp>

namespace Bake {

/// Reads a hand-written JSON source, so that every wrong or missing member is reported with the file and the
/// member's path ("doors[1].width").
class SourceReader {
public:
    /// Reads and parses `path`; a damaged file throws a BakeError naming the line.
    explicit SourceReader(const std::filesystem::path& path);
    SourceReader(std::string file, nlohmann::json json, std::string path = "")
        : file(std::move(file)), json(std::move(json)), path(std::move(path)) {}

    [[nodiscard]] bool Has(const std::string& key) const { return json.is_object() && json.contains(key); }
    [[nodiscard]] SourceReader At(const std::string& key) const;
    [[nodiscard]] SourceReader At(size_t index) const;
    [[nodiscard]] size_t Size() const;

    [[nodiscard]] float Number(const std::string& key, float low, float high) const;
    [[nodiscard]] float Number(const std::string& key, float low, float high, float fallback) const;
    /// A list of three numbers, each within its own range.
    [[nodiscard]] glm::vec3 Vector(const std::string& key, glm::vec3 low, glm::vec3 high) const;
    [[nodiscard]] int Integer(const std::string& key, int low, int high, int fallback) const;
    [[nodiscard]] std::string Text(const std::string& key) const;
    [[nodiscard]] std::string Text(const std::string& key, const std::string& fallback) const;
    /// "#RRGGBB" in sRGB; returned linear.
    [[nodiscard]] glm::vec3 Colour(const std::string& key) const;
    /// This entry as a colour, "#RRGGBB" in sRGB; returned linear.
    [[nodiscard]] glm::vec3 Colour() const;

    /// Throws a BakeError for the member `key` (or this entry when empty).
    [[noreturn]] void Fail(const std::string& key, const std::string& problem) const;
    [[nodiscard]] std::string PathOf(const std::string& key) const;
    [[nodiscard]] const std::string& File() const { return file; }

private:
    std::string file;
    nlohmann::json json;
    std::string path;
};

/// 64-bit FNV-1a, for stamps that tell whether an input changed.
[[nodiscard]] uint64_t Fingerprint(std::string_view bytes, uint64_t seed = 14695981039346656037ull);
[[nodiscard]] std::string ReadFile(const std::filesystem::path& path);

}  // namespace Bake
