#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/render/Material.h"
#include "engine/scene/Component.h"
#include "engine/ui/Sprite.h"
#include "ui/widgets/Fades.h"

namespace Engine {
class UiImage;
}  // namespace Engine

namespace Taviq::Kelvor::DriveEventHandlers {

/// One surface an insect splashes onto: the bus's windscreen seen from the cab, or the drive screen's overlay seen
/// from behind the bus. Its flip-book values pick a cell of a sprite sheet, each animation's frames filling rows of
/// it from the top left, shown on an interface image.
class BugSplashControllerData : public Engine::Component {
public:
    static constexpr std::string_view AnimationKeyHit = "Hit";
    static constexpr std::string_view AnimationKeyWipe = "Wipe";

    /// The insect hits in 12 frames at 20 a second (0.6 s); the wiper clears it in 15 at 10 (1.5 s).
    std::vector<FramedAnimationDefinition> anims{{"Hit", 0, 20.0f, 12}, {"Wipe", 1, 10.0f, 15}};
    Engine::Ref<Engine::UiImage> BugRawImage;
    /// The sheet, under the data folder; read once for every surface.
    std::string sheetFile = "art/drive/bug_splash.png";
    int sheetColumns = 5;      ///< frames in a row of the sheet
    int rowsPerAnimation = 3;  ///< rows each animation takes, the hit's first
    int sheetRows = 6;

    /// The values the flip-book writes; none without an image to show them.
    [[nodiscard]] std::shared_ptr<Engine::Material> Material() const;
    /// Every animation of `base` has its twin, by key, here.
    [[nodiscard]] bool IsCompatibleWithBase(const BugSplashControllerData& base) const;

    /// Shows the cell the values pick; reads the sheet the first time.
    void LateUpdate() override;
    /// Reads the sheet now, while the drive loads. Read at the first splash instead, it came some 6 MB into the
    /// memory of whichever drive had the first splash, and stayed.
    void ReadSheet();

private:
    // Made with the surface, which may stay inactive until the first splash: the flip-book needs it before.
    std::shared_ptr<Engine::Material> values = std::make_shared<Engine::Material>(Engine::Shading::Unlit, "BugSplash");
    Engine::Sprite sheet;
    bool sheetRead = false;
};

/// Plays the same splash on every surface in step. The first surface decides when an animation is over.
class BugSplashMultiController {
public:
    struct Instance {
        Engine::Ref<BugSplashControllerData> data;
        std::unique_ptr<FramedAnimationController> animController;
        int animIndexHit = -1;
        int animIndexWipe = -1;
    };

    /// Leaves out surfaces without values, and those that lack a hit or a wipe or differ from the first, logging why.
    explicit BugSplashMultiController(const std::vector<Engine::Ref<BugSplashControllerData>>& surfaces);

    void PlayHitAnimation();
    void PlayWipeAnimation();
    void ResetAnimation();
    void Update(float seconds);

    [[nodiscard]] bool InHitAnimation() const;
    [[nodiscard]] bool HitAnimationDone() const;
    [[nodiscard]] bool InWipeAnimation() const;
    [[nodiscard]] bool WipeAnimationDone() const;
    [[nodiscard]] size_t Count() const { return instances.size(); }

private:
    std::vector<Instance> instances;
};

}  // namespace Taviq::Kelvor::DriveEventHandlers
