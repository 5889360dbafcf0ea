#include "engine/ui/UiSystem.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"

namespace Engine {
namespace {
constexpr std::string_view kObjectName = "Interface";

/// Walks a canvas's tree in drawing order with the opacity and clip that apply at each object.
template <class Visit>
void Walk(Object& object, float alpha, std::optional<Rect> clip, bool clipping, Visit& visit) {
    if (!object.ActiveSelf() || object.IsBeingDestroyed()) {
        return;
    }
    for (auto& group : object.GetComponents<CanvasGroup>()) {
        if (group->Enabled()) {
            alpha = group->ignoreParentGroups ? group->alpha : alpha * group->alpha;
        }
    }
    if (clipping) {
        if (auto clipper = object.GetComponent<RectClip>(); clipper && clipper->Enabled()) {
            if (auto rect = object.GetComponent<RectTransform>()) {
                Rect r = rect->ScreenRect();
                clip = clip ? clip->Intersect(r) : r;
            }
        }
    }
    visit(object, alpha, clip);
    for (size_t i = 0; i < object.ChildCount(); ++i) {
        Walk(object.Child(i), alpha, clip, clipping, visit);
    }
}
}  // namespace

UiSystem& UiSystem::Of(World& world) {
    if (auto* found = Find(world)) {
        return *found;
    }
    Object& object = world.PersistentScene().CreateObject(std::string(kObjectName));
    return object.AddComponent<UiSystem>();
}

UiSystem* UiSystem::Find(World& world) {
    auto object = world.PersistentScene().FindRoot(kObjectName);
    if (!object) {
        return nullptr;
    }
    auto system = object->GetComponent<UiSystem>();
    return system ? system.Get() : nullptr;
}

void UiSystem::Awake() {
    layoutSystem = GetWorld().AddSystem(FramePhase::Layout, [this] { LayoutAll(); });
    // With a renderer, the interface renderer builds the list inside the renderer's overlay; without one it is
    // built here, so that the frame's triangles can still be looked at.
    renderSystem = GetWorld().AddSystem(FramePhase::Render, [this] {
        if (!drawnElsewhere) {
            BuildDrawList();
        }
    });
}

void UiSystem::OnDestroy() {
    GetWorld().RemoveSystem(layoutSystem);
    GetWorld().RemoveSystem(renderSystem);
}

void UiSystem::SetScreenSize(glm::ivec2 size) { screenSize = glm::max(size, glm::ivec2(1)); }

void UiSystem::AddCanvas(Canvas& canvas) {
    canvas.enableOrder = nextEnableOrder++;
    canvases.emplace_back(canvas);
}

void UiSystem::RemoveCanvas(Canvas& canvas) {
    std::erase_if(canvases, [&](const Ref<Canvas>& c) { return !c || c.Get() == &canvas; });
}

std::vector<Ref<Canvas>> UiSystem::Canvases() const {
    std::vector<Ref<Canvas>> list;
    for (auto& c : canvases) {
        // A canvas inside another is a part of that one's tree.
        if (c && c->IsActiveAndEnabled() && c->Rect().GetCanvas() == c) {
            list.push_back(c);
        }
    }
    std::ranges::stable_sort(list, [](const Ref<Canvas>& a, const Ref<Canvas>& b) {
        return a->sortingOrder != b->sortingOrder ? a->sortingOrder < b->sortingOrder : a->EnableOrder() < b->EnableOrder();
    });
    return list;
}

void UiSystem::LayoutCanvas(Canvas& canvas) {
    RectTransform& rect = canvas.Rect();
    if (canvas.mode == Canvas::Mode::Screen) {
        glm::vec2 screen(screenSize);
        float scale = std::min(screen.x / Canvas::kReferenceSize.x, screen.y / Canvas::kReferenceSize.y);
        canvas.scaleFactor = scale;
        Transform& t = canvas.Owner().GetTransform();
        rect.SetPivot({0.0f, 0.0f});
        t.SetLocalPose({0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f, 0.0f});
        t.SetLocalScale({scale, scale, 1.0f});
        // The limiting axis is exactly the reference; the other is rounded so float noise never reads as a resize.
        glm::vec2 size = glm::round(screen / scale * 1000.0f) / 1000.0f;
        if (screen.x / Canvas::kReferenceSize.x <= screen.y / Canvas::kReferenceSize.y) {
            size.x = Canvas::kReferenceSize.x;
        } else {
            size.y = Canvas::kReferenceSize.y;
        }
        LayoutRebuilder::LayoutTree(rect, size);
    } else {
        canvas.scaleFactor = 1.0f;
        LayoutRebuilder::LayoutTree(rect, rect.SizeDelta());
    }
}

void UiSystem::LayoutAll() {
    for (auto& canvas : Canvases()) {
        if (canvas) {
            LayoutCanvas(*canvas);
        }
    }
}

const DrawList& UiSystem::BuildDrawList() {
    drawList.Clear();
    drawList.screenSize = screenSize;
    for (auto& canvas : Canvases()) {
        bool screen = canvas->mode == Canvas::Mode::Screen;
        MeshBuilder mesh(drawList, screen ? drawList.screenBatches : drawList.worldBatches);
        float raster = canvas->RasterScale();
        auto visit = [&](Object& object, float alpha, const std::optional<Rect>& clip) {
            if (alpha <= 0.0f) {
                return;
            }
            for (auto& graphic : object.GetComponents<Graphic>()) {
                if (!graphic->Enabled() || graphic->IsBeingDestroyed() || !object.GetComponent<RectTransform>()) {
                    continue;
                }
                mesh.Begin(object.GetTransform().LocalToWorld(), alpha, clip, screen);
                CallLogged("drawing an interface graphic", [&] { graphic->Populate(mesh, raster); });
            }
        };
        Walk(canvas->Owner(), 1.0f, std::nullopt, screen, visit);
    }
    return drawList;
}

std::vector<UiSystem::Hit> UiSystem::Raycast(glm::vec2 screen) const {
    std::vector<Hit> hits;
    auto list = Canvases();
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        Canvas& canvas = **it;
        if (canvas.mode != Canvas::Mode::Screen) {
            continue;
        }
        std::vector<Hit> inCanvas;
        auto visit = [&](Object& object, float, const std::optional<Rect>& clip) {
            if (clip && !clip->Contains(screen)) {
                return;
            }
            for (auto& graphic : object.GetComponents<Graphic>()) {
                if (!graphic->Enabled() || !graphic->raycastTarget || graphic->IsBeingDestroyed()) {
                    continue;
                }
                auto rect = object.GetComponent<RectTransform>();
                if (!rect) {
                    continue;
                }
                glm::vec2 local = rect->ScreenToLocal(screen);
                if (!rect->LocalRect().Contains(local) || !graphic->HitTest(local) || !CanvasGroup::AllowsHits(object)) {
                    continue;
                }
                bool refused = false;
                for (auto& filter : object.GetComponents<IHitTestFilter>()) {
                    if (!filter->IsHitValid(screen, local)) {
                        refused = true;
                    }
                }
                if (!refused) {
                    inCanvas.push_back({graphic, Ref<Object>(object)});
                }
            }
        };
        Walk(canvas.Owner(), 1.0f, std::nullopt, true, visit);
        hits.insert(hits.end(), inCanvas.rbegin(), inCanvas.rend());
    }
    return hits;
}

}  // namespace Engine
