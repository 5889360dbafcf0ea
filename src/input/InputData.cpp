/*
 * Reads the input layer's JSON files and turns each into its settings object. Each loader hands
 * Parse a file name and a parser; Parse gets the text through Read and turns a standard exception
 * into a log entry, so a malformed file does not throw at the caller.
 */
#include "input/InputData.h"

#include <exception>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "engine/core/Log.h"
#include "engine/host/App.h"

namespace Taviq::Kelvor::InputData {

namespace {

std::optional<std::string> Read(const std::string& name, std::string& source) {
    std::filesystem::path path = Engine::App::DataFolder() / "input" / name;
    // Set before the file is opened, so the error for an unreadable file can name the full path.
    source = path.string();
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        Engine::Log::Error("Cannot read {}", source);
        return std::nullopt;
    }
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

template <class F>
auto Parse(const std::string& name, F parse) -> decltype(parse(std::string_view(), std::string_view())) {
    std::string source;
    if (auto text = Read(name, source)) {
        try {
            return parse(*text, source);
        } catch (const std::exception& error) {
            Engine::Log::Error("{}", error.what());
        }
    }
    // Reached after a failed read or parse: a null pointer from LoadControls, default settings
    // from the others. The pointer needs a test before it is dereferenced for
    // LoadButtonPromptSettings.
    return {};
}

}  // namespace

std::unique_ptr<Engine::InputActionAsset> LoadControls() {
    return Parse("Controls.json",
                 [](std::string_view json, std::string_view source) { return Engine::InputActionAsset::FromJson(json, source); });
}

InputMethodSettings LoadInputMethodSettings() {
    return Parse("InputMethodManager.json",
                 [](std::string_view json, std::string_view source) { return InputMethodSettings::FromJson(json, source); });
}

ButtonPromptSettings LoadButtonPromptSettings(const Engine::InputActionAsset& actions) {
    return Parse("ButtonPromptManager.json",
                 [&](std::string_view json, std::string_view source) { return ButtonPromptSettings::FromJson(json, source, actions); });
}

}  // namespace Taviq::Kelvor::InputData
