#pragma once

#include <string>
#include <string_view>

namespace Engine::Utf8 {

/// Characters (user-perceived ones: "é" written as e and an accent counts once), not bytes.
[[nodiscard]] size_t Length(std::string_view text);
/// The first `count` characters.
[[nodiscard]] std::string Left(std::string_view text, size_t count);

}  // namespace Engine::Utf8
