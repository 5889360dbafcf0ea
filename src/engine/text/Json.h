#pragma once

#include <cstdint>
#include <filesystem>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <boost/describe/class.hpp>
#include <boost/describe/enum.hpp>
#include <boost/describe/enumerators.hpp>
#include <boost/describe/members.hpp>
#include <boost/mp11/algorithm.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <nlohmann/json_fwd.hpp>

namespace Engine::Json {

/// Broken JSON, or a value that does not fit its record. The message names the file, and the member or the position.
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

using Value = nlohmann::ordered_json;

/// A parsed file. Throws `Error` naming the file, the line and the column when the text is not JSON.
class Document {
public:
    Document(std::string_view text, std::string file);
    Document(Document&&) noexcept;
    Document& operator=(Document&&) noexcept;
    ~Document();

    [[nodiscard]] const Value& Root() const { return *root; }
    [[nodiscard]] const std::string& File() const { return file; }

private:
    std::unique_ptr<Value> root;
    std::string file;
};

namespace Detail {

/// Where the reader is (the file and the members on the way), so that a failure can name them.
class Path {
public:
    explicit Path(std::string file) : file(std::move(file)) {}
    void Push(std::string part) { parts.push_back(std::move(part)); }
    void Pop() { parts.pop_back(); }
    [[nodiscard]] std::string ToString() const;
    [[noreturn]] void Fail(std::string_view what) const;

private:
    std::string file;
    std::vector<std::string> parts;  // ".name" or "[index]"
};

class Scope {
public:
    Scope(Path& path, std::string part) : path(path) { path.Push(std::move(part)); }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
    ~Scope() { path.Pop(); }

private:
    Path& path;
};

// The parts that need the whole JSON library live in Json.cpp, so that this header stays light.
[[nodiscard]] bool IsNull(const Value& value);
void ExpectObject(const Value& value, const Path& path);
void ExpectArray(const Value& value, const Path& path);
[[nodiscard]] size_t Size(const Value& value);
[[nodiscard]] const Value& At(const Value& array, size_t index);
[[nodiscard]] const Value* Find(const Value& object, std::string_view name);
/// The members of an object, in file order.
[[nodiscard]] std::vector<std::pair<std::string, const Value*>> Members(const Value& object);

void ReadBool(const Value& value, bool& out, const Path& path);
void ReadString(const Value& value, std::string& out, const Path& path);
[[nodiscard]] int64_t ReadSigned(const Value& value, int64_t low, int64_t high, const Path& path);
[[nodiscard]] uint64_t ReadUnsigned(const Value& value, uint64_t high, const Path& path);
[[nodiscard]] double ReadNumber(const Value& value, const Path& path);
[[noreturn]] void FailEnum(const std::string& found, const std::vector<std::string_view>& names, const Path& path);

template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {};
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <class T>
struct IsStringMap : std::false_type {};
template <class T, class C>
struct IsStringMap<std::map<std::string, T, C>> : std::true_type {};
template <class T>
struct IsOrderedPairs : std::false_type {};
template <class T>
struct IsOrderedPairs<std::vector<std::pair<std::string, T>>> : std::true_type {};
template <class T>
struct IsGlmVector : std::false_type {};
template <glm::length_t L, glm::qualifier Q>
struct IsGlmVector<glm::vec<L, float, Q>> : std::true_type {};

template <class T>
void Read(const Value& value, T& out, Path& path);

template <class T>
void ReadMembers(const Value& value, T& out, Path& path) {
    ExpectObject(value, path);
    using Described = boost::describe::describe_members<T, boost::describe::mod_public | boost::describe::mod_inherited>;
    boost::mp11::mp_for_each<Described>([&](auto member) {
        if (const Value* found = Find(value, member.name)) {
            Scope scope(path, std::string(".") + member.name);
            Read(*found, out.*member.pointer, path);
        }
    });
}

template <class T>
void Read(const Value& value, T& out, Path& path) {
    if constexpr (std::is_same_v<T, bool>) {
        ReadBool(value, out, path);
    } else if constexpr (std::is_enum_v<T> && boost::describe::has_describe_enumerators<T>::value) {
        std::string name;
        ReadString(value, name, path);
        bool found = false;
        std::vector<std::string_view> names;
        boost::mp11::mp_for_each<boost::describe::describe_enumerators<T>>([&](auto e) {
            names.emplace_back(e.name);
            if (!found && name == e.name) {
                out = e.value;
                found = true;
            }
        });
        if (!found) {
            FailEnum(name, names, path);
        }
    } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
        out = static_cast<T>(ReadSigned(value, std::numeric_limits<T>::min(), std::numeric_limits<T>::max(), path));
    } else if constexpr (std::is_integral_v<T>) {
        out = static_cast<T>(ReadUnsigned(value, std::numeric_limits<T>::max(), path));
    } else if constexpr (std::is_floating_point_v<T>) {
        double number = ReadNumber(value, path);
        if (number > static_cast<double>(std::numeric_limits<T>::max()) || number < -static_cast<double>(std::numeric_limits<T>::max())) {
            path.Fail("number out of range");
        }
        out = static_cast<T>(number);
    } else if constexpr (std::is_same_v<T, std::string>) {
        ReadString(value, out, path);
    } else if constexpr (IsOptional<T>::value) {
        if (IsNull(value)) {
            out.reset();
        } else {
            out.emplace();
            Read(value, *out, path);
        }
    } else if constexpr (IsVector<T>::value && !IsOrderedPairs<T>::value) {
        ExpectArray(value, path);
        out.clear();
        out.resize(Size(value));
        for (size_t i = 0; i < out.size(); ++i) {
            Scope scope(path, "[" + std::to_string(i) + "]");
            Read(At(value, i), out[i], path);
        }
    } else if constexpr (IsStringMap<T>::value || IsOrderedPairs<T>::value) {
        ExpectObject(value, path);
        out.clear();
        for (auto& [name, member] : Members(value)) {
            Scope scope(path, "." + name);
            typename T::value_type::second_type item{};
            Read(*member, item, path);
            if constexpr (IsStringMap<T>::value) {
                out.insert_or_assign(name, std::move(item));
            } else {
                out.emplace_back(name, std::move(item));
            }
        }
    } else if constexpr (IsGlmVector<T>::value) {
        ExpectArray(value, path);
        if (Size(value) != static_cast<size_t>(T::length())) {
            path.Fail("expected an array of " + std::to_string(T::length()) + " numbers");
        }
        for (glm::length_t i = 0; i < T::length(); ++i) {
            Scope scope(path, "[" + std::to_string(i) + "]");
            Read(At(value, static_cast<size_t>(i)), out[i], path);
        }
    } else {
        static_assert(boost::describe::has_describe_members<T>::value,
                      "Json::Read takes numbers, text, flags, described enums and structs, vectors, optionals and maps keyed by text");
        ReadMembers(value, out, path);
    }
}

}  // namespace Detail

/// Reads a record from JSON. Members missing from the file keep their defaults and unknown members are ignored;
/// a wrong type or a number out of range throws `Error` naming the file and the member:
/// "catalogues/buses.json: Aldern12.maxSpeed: expected a number".
template <class T>
[[nodiscard]] T Parse(const Document& document) {
    T result{};
    Detail::Path path(document.File());
    Detail::Read(document.Root(), result, path);
    return result;
}

template <class T>
[[nodiscard]] T Parse(std::string_view text, std::string file) {
    return Parse<T>(Document(text, std::move(file)));
}

/// The whole of a file, or an `Error` naming it.
[[nodiscard]] std::string ReadFileText(const std::filesystem::path& path, std::string_view shownName);

/// `Parse`, but a failure is logged as one error and gives nothing.
template <class T>
[[nodiscard]] std::optional<T> Read(std::string_view text, std::string file);

/// Reads and parses a file; a failure is logged as one error naming `shownName` (the path by default).
template <class T>
[[nodiscard]] std::optional<T> ReadFile(const std::filesystem::path& path, std::string shownName = {});

namespace Detail {
void LogFailure(const std::exception& error);
}

template <class T>
std::optional<T> Read(std::string_view text, std::string file) {
    try {
        return Parse<T>(text, std::move(file));
    } catch (const Error& error) {
        Detail::LogFailure(error);
    }
    return std::nullopt;
}

template <class T>
std::optional<T> ReadFile(const std::filesystem::path& path, std::string shownName) {
    if (shownName.empty()) {
        shownName = path.string();
    }
    try {
        std::string text = ReadFileText(path, shownName);
        return Parse<T>(text, std::move(shownName));
    } catch (const Error& error) {
        Detail::LogFailure(error);
    }
    return std::nullopt;
}

}  // namespace Engine::Json
