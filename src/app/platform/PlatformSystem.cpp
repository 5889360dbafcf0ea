/*
 * Chooses the platform from an environment variable during LoadAsync, then passes that step and
 * the later Init on to it.
 */
#include "app/platform/PlatformSystem.h"

#include <cstdlib>

#include "engine/core/Log.h"

namespace Taviq::Kelvor {

std::unique_ptr<IPlatform> PlatformSystem::Locate(std::string_view choice, const PlatformOverride& editorSettings) {
    if (choice.empty() || choice == "desktop") {
        return std::make_unique<WindowsPlatform>();
    }
    if (choice == "phone") {
        return std::make_unique<AndroidPlatform>();
    }
    if (choice == "editor") {
        return std::make_unique<EditorPlatform>(editorSettings.Clone());
    }
    return nullptr;
}

void PlatformSystem::LoadAsync(ApplicationManager& applicationManager, LoadHandleStack& loadHandles) {
    const char* choice = std::getenv("KELVOR_PLATFORM");
    // An unset variable becomes an empty choice, which Locate answers with the desktop; a null
    // result therefore means that choice was set and can be logged.
    platform = Locate(choice != nullptr ? choice : "", Override);
    if (!platform) {
        Engine::Log::Error("KELVOR_PLATFORM is \"{}\"; it may be desktop, phone or editor. Nothing will be saved.", choice);
        platform = std::make_unique<FallBackPlatform>();
    }
    platform->LoadAsync(applicationManager, loadHandles);
}

void PlatformSystem::Init(ApplicationManager& applicationManager) {
    // Without an earlier LoadAsync there is no platform, and this does nothing.
    if (platform) {
        platform->Init(applicationManager);
    }
}

}  // namespace Taviq::Kelvor
