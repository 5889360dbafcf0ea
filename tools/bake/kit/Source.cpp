/*
 * Wraps parsed JSON so that a bad or absent member ends in a BakeError carrying the file and the
 * member's path. A reader starts from a file on disk, and `At` steps down into a member or list
 * entry, handing the child a longer path. The typed getters check presence, then type, then range,
 * and convert last, so a value that comes back has passed each check. `ReadFile` and `Fingerprint`
 * work on raw bytes and need no reader.
 */
#include "kit/Source.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include "kit/BakeError.h"

namespace Bake {

std::string ReadFile(const std::filesystem::path& path) {
    // Binary mode stops newline translation on platforms that do it, so fingerprints and the byte
    // positions in parse errors match the file on disk.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw BakeError(path.string(), "(file)", "cannot be read");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The result can be passed as the seed of another call: hashing "a" and then "b" that way equals
// hashing "ab". Empty input returns the seed unchanged.
uint64_t Fingerprint(std::string_view bytes, uint64_t seed) {
    uint64_t hash = seed;
    for (char c : bytes) {
        // Without the cast, a byte above 127 would sign-extend where char is signed and flip the
        // upper bits of the hash too.
        hash ^= static_cast<uint8_t>(c);
        hash *= 1099511628211ull;
    }
    return hash;
}

SourceReader::SourceReader(const std::filesystem::path& source) : file(source.string()) {
    try {
        json = nlohmann::json::parse(ReadFile(source));
    } catch (const nlohmann::json::parse_error& error) {
        // Only parse errors are reworded here; the BakeError that `ReadFile` throws for an
        // unreadable file passes through as it is.
        throw BakeError(file, "(file)", fmt::format("is not valid JSON at byte {}", error.byte));
    }
    if (!json.is_object())
        throw BakeError(file, "(file)", "must hold one JSON object");
}

// Joins a key to this reader's own path. From "doors", the key "[1]" gives "doors[1]"; from there,
// "width" gives "doors[1].width".
std::string SourceReader::PathOf(const std::string& key) const {
    if (key.empty())
        return path.empty() ? "(file)" : path;
    if (!key.empty() && key[0] == '[')
        return path + key;
    return path.empty() ? key : path + "." + key;
}

void SourceReader::Fail(const std::string& key, const std::string& problem) const { throw BakeError(file, PathOf(key), problem); }

SourceReader SourceReader::At(const std::string& key) const {
    if (!Has(key))
        Fail(key, "is missing");
    // The child holds its own copy of the value, so it may outlive this reader.
    return {file, json.at(key), PathOf(key)};
}

SourceReader SourceReader::At(size_t index) const {
    if (!json.is_array() || index >= json.size())
        Fail(fmt::format("[{}]", index), "is missing");
    return {file, json.at(index), PathOf(fmt::format("[{}]", index))};
}

size_t SourceReader::Size() const {
    if (!json.is_array())
        Fail("", "must be a list");
    return json.size();
}

float SourceReader::Number(const std::string& key, float low, float high) const {
    if (!Has(key))
        Fail(key, "is missing");
    const auto& value = json.at(key);
    if (!value.is_number())
        Fail(key, "must be a number");
    auto number = value.get<double>();
    // Both ends of the range are allowed. The test runs on the double, before the value is
    // narrowed to float.
    if (!std::isfinite(number) || number < low || number > high)
        Fail(key, fmt::format("is {}, outside {} to {}", number, low, high));
    return static_cast<float>(number);
}

float SourceReader::Number(const std::string& key, float low, float high, float fallback) const {
    // The fallback stands in only for an absent member and isn't range-checked; a member that is
    // present but wrong still throws.
    return Has(key) ? Number(key, low, high) : fallback;
}

glm::vec3 SourceReader::Vector(const std::string& key, glm::vec3 low, glm::vec3 high) const {
    SourceReader list = At(key);
    if (!list.json.is_array() || list.json.size() != 3)
        Fail(key, "must be a list of three numbers");
    glm::vec3 out;
    for (int i = 0; i < 3; ++i) {
        const auto& value = list.json.at(static_cast<size_t>(i));
        const std::string at = fmt::format("[{}]", i);
        if (!value.is_number())
            list.Fail(at, "must be a number");
        auto number = value.get<double>();
        // Failing through `list` puts the component into the path, such as "size[1]".
        if (!std::isfinite(number) || number < low[i] || number > high[i])
            list.Fail(at, fmt::format("is {}, outside {} to {}", number, low[i], high[i]));
        out[i] = static_cast<float>(number);
    }
    return out;
}

int SourceReader::Integer(const std::string& key, int low, int high, int fallback) const {
    if (!Has(key))
        return fallback;
    const auto& value = json.at(key);
    // A number written with a fraction or exponent, even 3.0, is parsed as floating point and
    // refused here.
    if (!value.is_number_integer())
        Fail(key, "must be a whole number");
    // Read as 64 bits so that the range test comes before narrowing: 4294967297 is refused rather
    // than turning into 1.
    auto number = value.get<int64_t>();
    if (number < low || number > high)
        Fail(key, fmt::format("is {}, outside {} to {}", number, low, high));
    return static_cast<int>(number);
}

std::string SourceReader::Text(const std::string& key) const {
    if (!Has(key))
        Fail(key, "is missing");
    if (!json.at(key).is_string())
        Fail(key, "must be text");
    return json.at(key).get<std::string>();
}

std::string SourceReader::Text(const std::string& key, const std::string& fallback) const { return Has(key) ? Text(key) : fallback; }

glm::vec3 SourceReader::Colour(const std::string& key) const { return At(key).Colour(); }

glm::vec3 SourceReader::Colour() const {
    if (!json.is_string())
        Fail("", "must be text");
    const std::string text = json.get<std::string>();
    const std::string key;
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    };
    // The fixed length keeps the digit lookups below, which reach index 6, inside the text.
    if (text.size() != 7 || text[0] != '#')
        Fail(key, fmt::format("is \"{}\", not a colour like #1B97F7", text));
    glm::vec3 colour;
    for (int k = 0; k < 3; ++k) {
        int hi = hex(text[1 + k * 2]), lo = hex(text[2 + k * 2]);
        if (hi < 0 || lo < 0)
            Fail(key, fmt::format("is \"{}\", not a colour like #1B97F7", text));
        float s = static_cast<float>(hi * 16 + lo) / 255.0f;
        // Undoes the sRGB curve, which is linear near black and a power above it. For "1B", 1 * 16
        // + 11 = 27, s is about 0.106, and the linear value is about 0.011.
        colour[k] = s <= 0.04045f ? s / 12.92f : std::pow((s + 0.055f) / 1.055f, 2.4f);
    }
    return colour;
}

}  // namespace Bake
