#include "content/screens/GuideBanner.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Global.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"
#include "engine/ui/Layout.h"
#include "routes/map/RoadNetworkUICameraController.h"

namespace Taviq::Kelvor::Content {
namespace {

Engine::Global<std::vector<Engine::Ref<GuideBanner>>> shown;

}  // namespace

void GuideBanner::OnEnable() { shown->emplace_back(*this); }

void GuideBanner::OnDisable() {
    std::erase_if(*shown, [this](const Engine::Ref<GuideBanner>& banner) { return !banner || banner.Get() == this; });
}

bool GuideBanner::AnyShown() {
    return std::ranges::any_of(*shown,
                               [](const Engine::Ref<GuideBanner>& banner) { return banner && banner->Owner().ActiveInHierarchy(); });
}

void GiveWayToGuideBanners::Awake() {
    group = GetComponent<Engine::CanvasGroup>();
    if (!group) {
        group = Owner().AddComponent<Engine::CanvasGroup>();
    }
}

void GiveWayToGuideBanners::LateUpdate() {
    // Only while a banner shows, so that another rule of the same group (the ticket sale's) still holds.
    const bool banner = GuideBanner::AnyShown();
    if (group && (banner || hidden)) {
        group->alpha = banner ? 0.0f : 1.0f;
        hidden = banner;
    }
}

void KeepBelowGuideBanners::Awake() {
    rect = GetComponent<Engine::RectTransform>();
    if (rect) {
        home = rect->AnchoredPosition();
        homeSize = rect->SizeDelta();
    }
}

void KeepBelowGuideBanners::SetOwnPlace(glm::vec2 position, glm::vec2 size) {
    home = position;
    homeSize = size;
    dropped = 0.0f;
    if (rect) {
        rect->SetAnchoredPosition(home);
        rect->SetSizeDelta(homeSize);
    }
}

float KeepBelowGuideBanners::DropToClear(const Engine::Rect& panel, const Engine::Rect& banner, float scale, float gap) {
    const bool side = banner.max.x <= panel.min.x || banner.min.x >= panel.max.x;
    if (side || scale <= 0.0f || banner.min.y >= panel.max.y + gap * scale || banner.max.y <= panel.min.y) {
        return 0.0f;  // beside it, or clear above or below it
    }
    return std::max(0.0f, (panel.max.y - banner.min.y) / scale + gap);
}

void KeepBelowGuideBanners::LateUpdate() {
    if (!rect) {
        return;
    }
    const Engine::Rect now = rect->ScreenRect();
    // From the width, which stays: a column that keeps its foot gives up its height.
    const float scale = rect->Size().x > 0.0f ? now.Width() / rect->Size().x : 0.0f;
    // Where the panel would stand in its own place, in screen pixels (y points up).
    Engine::Rect own = now;
    own.max.y += dropped * scale;
    if (!keepFoot) {
        own.min.y += dropped * scale;
    }
    float drop = 0.0f;
    for (const auto& banner : *shown) {
        if (banner && banner->Owner().ActiveInHierarchy()) {
            if (auto bannerRect = banner->GetComponent<Engine::RectTransform>()) {
                if (!bannerRect->IsLaidOut()) {
                    // A banner that comes this frame stands at the size it was built with until the frame's layout,
                    // most of the screen's height: the panel dropped to the screen's foot for that frame.
                    Engine::LayoutRebuilder::Rebuild(banner->Owner());
                }
                drop = std::max(drop, DropToClear(own, bannerRect->ScreenRect(), scale, gap));
            }
        }
    }
    if (keepFoot) {
        drop = std::min(drop, homeSize.y);
    }
    // Less than a unit is rounding, and would lay the screen out again every frame.
    if (std::abs(drop - dropped) > 0.5f || (drop == 0.0f && dropped != 0.0f)) {
        dropped = drop;
        if (keepFoot) {
            rect->SetSizeDelta({homeSize.x, homeSize.y - dropped});
            rect->SetAnchoredPosition({home.x, home.y - dropped * rect->Pivot().y});
        } else {
            rect->SetAnchoredPosition({home.x, home.y - dropped});
        }
    }
    if (keepFoot) {
        HideWhatRunsOver();
    }
}

void KeepBelowGuideBanners::HideWhatRunsOver() {
    const Engine::Rect column = rect->ScreenRect();
    for (size_t i = 0; i < Owner().ChildCount(); ++i) {
        Engine::Object& entry = Owner().Child(i);
        auto entryRect = entry.GetComponent<Engine::RectTransform>();
        if (!entryRect) {
            continue;
        }
        // Where the last layout put it: a new entry shows once it has a place.
        const bool fits = entryRect->IsLaidOut() && entryRect->ScreenRect().min.y >= column.min.y - 0.5f;
        auto group = entry.GetComponent<Engine::CanvasGroup>();
        if (!group && !fits) {
            group = entry.AddComponent<Engine::CanvasGroup>();
        }
        if (group) {
            group->alpha = fits ? 1.0f : 0.0f;
        }
    }
}

void StandClearOfTheMapsFocus::OnEnable() {
    auto rect = GetComponent<Engine::RectTransform>();
    auto map = Engine::World::Current().FindComponent<RoadNetworkUICameraController>();
    if (rect && map && map->Owner().ActiveInHierarchy()) {
        rect->Place(corner, rect->Size(), offset);
    }
}

}  // namespace Taviq::Kelvor::Content
