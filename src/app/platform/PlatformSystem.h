#pragma once

#include <memory>
#include <string_view>

#include "app/IInitWithApplicationManager.h"
#include "app/platform/IPlatform.h"
#include "app/platform/Platforms.h"
#include "framework/application/NotifyPropertyChangedComponent.h"

namespace Taviq::Kelvor {

/// Locates the platform the game runs on and forwards the registry's load and init steps to it. Linux runs the
/// desktop platform; `KELVOR_PLATFORM=phone` or `editor` chooses another variant.
class PlatformSystem : public Taviq::Application::NotifyPropertyChangedComponent,
                       public IInitWithApplicationManager,
                       public ILoadAsyncWithApplicationManager {
public:
    /// None until `LoadAsync`; never replaced afterwards.
    [[nodiscard]] IPlatform* Platform() const { return platform.get(); }
    /// What the editor variant is made from.
    PlatformOverride Override;

    void LoadAsync(ApplicationManager& applicationManager, LoadHandleStack& loadHandles) override;
    void InitDependencies(ApplicationManager&) override {}
    void Init(ApplicationManager& applicationManager) override;

    /// The variant for a `KELVOR_PLATFORM` value: "desktop" or empty, "phone", "editor"; none for anything else.
    [[nodiscard]] static std::unique_ptr<IPlatform> Locate(std::string_view choice, const PlatformOverride& editorSettings);

private:
    std::unique_ptr<IPlatform> platform;
};

}  // namespace Taviq::Kelvor
