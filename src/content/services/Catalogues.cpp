#include "content/services/Catalogues.h"

#include <exception>

#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/text/Json.h"

namespace Taviq::Kelvor::Content {

std::string ReadCatalogue(const std::string& name) {
    try {
        std::string text = Engine::Json::ReadFileText(Engine::Assets::DataFolder() / "catalogues" / name, "catalogues/" + name);
        if (text.empty()) {
            Engine::Log::Error("catalogues/{}: is empty", name);
        }
        return text;
    } catch (const std::exception& error) {
        Engine::Log::Error("{}", error.what());
        return {};
    }
}

}  // namespace Taviq::Kelvor::Content
