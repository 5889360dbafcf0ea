/*
 * Reads a catalogue's text and turns an exception into a logged error and an empty string, so
 * callers cannot tell an unreadable file from an empty one.
 */
#include "content/services/Catalogues.h"

#include <exception>

#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/text/Json.h"

namespace Taviq::Kelvor::Content {

std::string ReadCatalogue(const std::string& name) {
    try {
        return Engine::Json::ReadFileText(Engine::Assets::DataFolder() / "catalogues" / name, "catalogues/" + name);
    } catch (const std::exception& error) {
        Engine::Log::Error("{}", error.what());
        return {};
    }
}

}  // namespace Taviq::Kelvor::Content
