#pragma once

#include <string>
#include <string_view>

namespace Engine::Utf8 {

/// Characters (user-perceived ones: "é" written as e and an accent counts once), not bytes.
[[nodiscard]] size_t Length(std::string_view text);
/// Well-formed UTF-8: no stray, overlong or truncated sequence, no surrogate, nothing above U+10FFFF.
[[nodiscard]] bool IsValid(std::string_view text);
/// The length in 16-bit units, as platforms count a text field's characters; each ill-formed byte counts as one.
[[nodiscard]] size_t Utf16Length(std::string_view text);
/// The first `count` characters.
[[nodiscard]] std::string Left(std::string_view text, size_t count);
/// A letter of any script or a decimal digit, by the code point's Unicode category (L or Nd).
[[nodiscard]] bool IsLetterOrDigit(char32_t codePoint);

}  // namespace Engine::Utf8
