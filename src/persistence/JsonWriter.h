#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Taviq::Kelvor {

/// A streaming writer of compact JSON text. It writes exactly what it is told, in call order: keys are not
/// compared, so a key written twice stands twice. It appends to a text buffer that its owner drains; nothing is
/// finished for it, so a writer dropped half-way leaves its text unfinished.
class JsonWriter {
public:
    explicit JsonWriter(std::string& out) : out(out) {}

    void BeginObject();
    void EndObject();
    void BeginArray();
    void EndArray();
    /// A member name; the next value belongs to it.
    void Key(std::string_view name);

    void Null();
    void Bool(bool value);
    void Int(int64_t value);
    void UInt(uint64_t value);
    /// Printed at 32-bit width, as short as reads back to the same value.
    void Float(float value);
    void Double(double value);
    /// UTF-8; bytes that are no valid UTF-8 become U+FFFD, so that the file always reads back.
    void String(std::string_view value);

    /// Nesting depth of open objects and arrays.
    [[nodiscard]] size_t Depth() const { return open.size(); }

private:
    void BeforeValue();
    template <class F>
    void Number(F value);

    std::string& out;
    std::vector<bool> open;  // per open container: something was written into it
    bool afterKey = false;
};

/// Appends `value` as a JSON string with the save files' escapes.
void AppendJsonString(std::string& out, std::string_view value);

}  // namespace Taviq::Kelvor
