/*
 * Shows an insect splash by turning flip-book values into a cell of a sprite sheet on one or more
 * surfaces. BugSplashMultiController gives each usable surface its own animation controller and
 * drives them together; the controllers write into the surface's material, and the surface's
 * LateUpdate reads the animation and frame back from there to choose the cell. Sheets come from a
 * cache shared by file name. A surface needs its image before the multi controller is built, or it
 * is left out.
 */
#include "drive/events/BugSplash.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "engine/assets/Assets.h"
#include "engine/core/Global.h"
#include "engine/core/Log.h"
#include "engine/render/Image.h"
#include "engine/render/Material.h"
#include "engine/scene/Object.h"
#include "engine/ui/Graphic.h"

namespace Taviq::Kelvor::DriveEventHandlers {

namespace {

/// The sheets read so far, by file: every surface of every drive shares one copy.
struct SheetCache {
    std::map<std::string, Engine::Sprite, std::less<>> sheets;
};
Engine::Global<SheetCache> sheetCache;

// A failed load is stored as an invalid sprite, so later calls find it and do not go back to the
// disk; LateUpdate then leaves the image alone.
Engine::Sprite SheetOf(const std::string& file) {
    auto found = sheetCache->sheets.find(file);
    if (found != sheetCache->sheets.end()) {
        return found->second;
    }
    Engine::Sprite sprite;
    if (auto image = Engine::Image::Load((Engine::Assets::DataFolder() / file).string())) {
        sprite = Engine::Sprite::FromTopDownPixels(image->width, image->height, image->pixels.data());
        if (sprite.IsValid()) {
            sprite.texture->SetDrawnOnly();  // its frames are only drawn, never read back
        }
    }
    sheetCache->sheets.emplace(file, sprite);  // a missing file has been named once; it stays blank
    return sprite;
}

}  // namespace

std::shared_ptr<Engine::Material> BugSplashControllerData::Material() const { return BugRawImage ? values : nullptr; }

// The check runs one way: this surface may have further animations or another order, but each one
// of `base` must be matched in full, not just by key.
bool BugSplashControllerData::IsCompatibleWithBase(const BugSplashControllerData& base) const {
    return std::ranges::all_of(base.anims, [this](const FramedAnimationDefinition& wanted) {
        auto own = std::ranges::find(anims, wanted.key, &FramedAnimationDefinition::key);
        return own != anims.end() && *own == wanted;
    });
}

void BugSplashControllerData::ReadSheet() {
    if (!sheetRead) {
        // Set before the read, so a blank result is not tried again. Changing sheetFile after this
        // point has no effect.
        sheetRead = true;
        sheet = sheetFile.empty() ? Engine::Sprite{} : SheetOf(sheetFile);
    }
}

void BugSplashControllerData::LateUpdate() {
    ReadSheet();
    // The column and row checks also protect the division and modulo below, and std::clamp, whose
    // upper bound must not fall below its lower one.
    if (!BugRawImage || !sheet.IsValid() || sheetColumns <= 0 || sheetRows <= 0) {
        return;
    }
    const int animation = std::max(0, static_cast<int>(values->GetFloat("_AnimState")));
    const int frame = std::max(0, static_cast<int>(std::floor(values->GetFloat("_CurrentAnimationFrame"))));
    // With 5 columns and 3 rows per animation, frame 7 of the wipe (animation 1) is in row 1 * 3 +
    // 7 / 5 = 4, column 7 % 5 = 2. In a sheet of 6 rows that cell spans u from 0.4 to 0.6 and v
    // from 1/6 to 2/6. A row past the end is held at the last one.
    const int row = std::clamp(animation * rowsPerAnimation + frame / sheetColumns, 0, sheetRows - 1);
    const int column = frame % sheetColumns;
    Engine::Sprite cell = sheet;
    const glm::vec2 size{1.0f / static_cast<float>(sheetColumns), 1.0f / static_cast<float>(sheetRows)};
    // The sheet's first row is its top one; the bitmap's rows run from the bottom.
    cell.uvMin = {size.x * static_cast<float>(column), 1.0f - size.y * static_cast<float>(row + 1)};
    cell.uvMax = cell.uvMin + size;
    // Scaled with the cell: a sheet of 1000 by 600 pixels has cells of 200 by 100 here.
    cell.pixelSize = sheet.pixelSize * size;
    BugRawImage->sprite = cell;
    BugRawImage->colour = glm::vec4(1.0f);  // unseen until it has a cell to show
}

BugSplashMultiController::BugSplashMultiController(const std::vector<Engine::Ref<BugSplashControllerData>>& surfaces) {
    const BugSplashControllerData* base = nullptr;
    for (const auto& surface : surfaces) {
        if (!surface || !surface->Material()) {
            continue;
        }
        auto controller = std::make_unique<FramedAnimationController>(surface->anims, surface->Material());
        // Looked up per surface, since the same key may sit at another index in another surface's
        // list.
        const int hit = controller->GetIndexForKey(BugSplashControllerData::AnimationKeyHit);
        const int wipe = controller->GetIndexForKey(BugSplashControllerData::AnimationKeyWipe);
        if (base == nullptr) {
            if (hit < 0 || wipe < 0) {
                Engine::Log::Error("BugSplashControllerData {} doesn't have both a hit and a wipe animation defifned!",
                                   surface->Owner().Name());
                continue;
            }
            // The first surface with both animations sets the standard and becomes
            // instances.front(), which answers for the whole group. Later surfaces need no index
            // check of their own, because being compatible means having the same hit and wipe.
            base = surface.Get();
        } else if (!surface->IsCompatibleWithBase(*base)) {
            Engine::Log::Error("BugSplashControllerData {} isn't compatible with {}", surface->Owner().Name(), base->Owner().Name());
            continue;
        }
        instances.push_back(Instance{surface, std::move(controller), hit, wipe});
    }
}

void BugSplashMultiController::PlayHitAnimation() {
    for (auto& instance : instances) {
        instance.animController->PlayAnimation(instance.animIndexHit, false);
    }
}

void BugSplashMultiController::PlayWipeAnimation() {
    for (auto& instance : instances) {
        instance.animController->PlayAnimation(instance.animIndexWipe, false);
    }
}

void BugSplashMultiController::ResetAnimation() {
    for (auto& instance : instances) {
        instance.animController->PlayAnimation(instance.animIndexHit, true);
    }
}

// The same time step goes to equal definitions, which is what keeps the surfaces in step.
void BugSplashMultiController::Update(float seconds) {
    for (auto& instance : instances) {
        instance.animController->Update(seconds);
    }
}

// False without any surface, and so are the three queries below. Code that waits for an animation
// to be done would then wait without end, so it should look at Count() first.
bool BugSplashMultiController::InHitAnimation() const {
    return !instances.empty() && instances.front().animController->CurrentAnimationIndex() == instances.front().animIndexHit;
}

// Also false once the wipe has begun, so the end of the hit has to be noticed before
// PlayWipeAnimation is called.
bool BugSplashMultiController::HitAnimationDone() const {
    return InHitAnimation() && !instances.front().animController->CurrentAnimationRunning();
}

bool BugSplashMultiController::InWipeAnimation() const {
    return !instances.empty() && instances.front().animController->CurrentAnimationIndex() == instances.front().animIndexWipe;
}

bool BugSplashMultiController::WipeAnimationDone() const {
    return InWipeAnimation() && !instances.front().animController->CurrentAnimationRunning();
}

}  // namespace Taviq::Kelvor::DriveEventHandlers
