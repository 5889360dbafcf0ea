#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace Bake {

/// Every text of one language's string tables (`assets/text/<language>/*.json`), key to text.
using TextTable = std::map<std::string, std::string, std::less<>>;
[[nodiscard]] TextTable ReadTextTables(const std::filesystem::path& folder);

/// One spoken line: mono samples at `kSoundRate`.
struct SpokenLine {
    std::string name;
    std::vector<float> samples;
};

/// The voices lines are spoken in: the four passengers and the guide.
[[nodiscard]] const std::vector<std::string>& SpeechVoices();

/// Speaks one entry of a recipe's "speech", `{"name": "bark_thanks_1_MaleOld", "voice": "MaleOld", "key":
/// "bark_thanks_1"}`, in `language` ("en" through flite, "de" through espeak-ng), with the text that `texts` holds
/// for the key. Throws a `BakeError` naming `file` and the entry: an unknown voice, a key without a text.
[[nodiscard]] SpokenLine Speak(const nlohmann::json& line, const std::string& language, const TextTable& texts, const std::string& file);

}  // namespace Bake
