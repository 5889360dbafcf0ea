/*
 * Keeps the canvases of a world, lays them out, turns them into a draw list and finds what lies
 * under a screen point. Layout runs as a system in the frame's layout phase, and drawing and hit
 * tests then read the rectangles it left. Both go through the same walk of a canvas's tree, parent
 * before children, which hands down opacity and clip. Drawing goes from bottom to top; the hit
 * test turns that order round within the screen canvases and within the world ones, so what was
 * drawn last is met first.
 */
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <array>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"

namespace Engine {
namespace {
constexpr std::string_view kObjectName = "Interface";

/// Walks a canvas's tree in drawing order with the opacity and clip that apply at each element.
template <class Visit>
void Walk(RectTransform& rect, float alpha, std::optional<Rect> clip, bool clipping, Visit& visit) {
    Object& object = rect.Owner();
    // Returning here leaves out the children as well, so an inactive object hides its whole
    // subtree.
    if (!object.ActiveSelf() || object.IsBeingDestroyed()) {
        return;
    }
    const RectTransform::Parts& parts = rect.GetParts();
    // Alpha and clip are passed by value, so a change made here reaches this element and its
    // descendants but not its siblings. Under a parent at 0.5, a group of 0.5 gives 0.25, or 0.5
    // when it ignores parent groups.
    for (const auto& group : parts.groups) {
        if (group && group->Enabled()) {
            alpha = group->ignoreParentGroups ? group->alpha : alpha * group->alpha;
        }
    }
    // The clip already holds for the element that carries it, and nested clips shrink to their
    // common part.
    if (clipping && parts.clip && parts.clip->Enabled()) {
        Rect r = rect.ScreenRect();
        clip = clip ? clip->Intersect(r) : r;
    }
    visit(rect, parts, alpha, clip);
    for (const auto& child : rect.ChildRects()) {
        if (child) {
            Walk(*child, alpha, clip, clipping, visit);
        }
    }
}
/// Whether `camera` may see the world canvas `canvas`: the box round its rectangles meets the view and lies within
/// the canvas's reach.
bool InSight(Canvas& canvas, const Camera& camera) {
    Bounds box;
    auto visit = [&box](RectTransform& rect, const RectTransform::Parts&, float, const std::optional<Rect>&) {
        std::array<glm::vec3, 4> corners;
        rect.WorldCorners(corners.data());
        for (const glm::vec3& corner : corners) {
            box.Encapsulate(corner);
        }
    };
    Walk(canvas.Rect(), 1.0f, std::nullopt, false, visit);
    // The box stays empty when the canvas's root object is inactive, as the walk then visits
    // nothing.
    if (box.Empty() || !camera.Sees(box)) {
        return false;
    }
    const glm::vec3 eye = camera.GetTransform().Position();
    // The distance is taken to the nearest point of the box and is 0 with the eye inside it. With
    // the eye at x = 0 and a box from x = 3 to 5 straight ahead it is 3, so a reach of 4 shows the
    // canvas and a reach of 2 does not. A reach of 0 or less sets no limit.
    return canvas.drawReach <= 0.0f || glm::distance(glm::clamp(eye, box.min, box.max), eye) <= canvas.drawReach;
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
    layoutSystem = GetWorld().AddSystem(FramePhase::Layout, "interface layout", [this] { LayoutAll(); });
}

// The registered callback captures this object, so it has to be removed before the object goes.
void UiSystem::OnDestroy() { GetWorld().RemoveSystem(layoutSystem); }

// At least 1 px each way, since LayoutCanvas divides by a scale made from this size and RayThrough
// divides by the size itself.
void UiSystem::SetScreenSize(glm::ivec2 size) { screenSize = glm::max(size, glm::ivec2(1)); }

void UiSystem::AddCanvas(Canvas& canvas) {
    canvas.enableOrder = nextEnableOrder++;
    canvases.emplace_back(canvas);
}

void UiSystem::RemoveCanvas(Canvas& canvas) {
    // Empty references go too, so the list sheds canvases that no longer exist.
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
    // Equal sorting orders fall back to the order of adding: A, B and C added in turn with sorting
    // orders 1, 0 and 0 come out as B, C, A, and A is drawn on top.
    std::ranges::stable_sort(list, [](const Ref<Canvas>& a, const Ref<Canvas>& b) {
        return a->sortingOrder != b->sortingOrder ? a->sortingOrder < b->sortingOrder : a->EnableOrder() < b->EnableOrder();
    });
    return list;
}

void UiSystem::LayoutCanvas(Canvas& canvas) {
    RectTransform& rect = canvas.Rect();
    if (canvas.mode == Canvas::Mode::Screen) {
        glm::vec2 screen(screenSize);
        // The smaller ratio wins, so the whole reference area fits on the screen. A screen twice
        // as wide and three times as high as the reference gets scale 2 and is laid out at the
        // reference width and 1.5 times the reference height.
        float scale = std::min(screen.x / Canvas::kReferenceSize.x, screen.y / Canvas::kReferenceSize.y);
        canvas.scaleFactor = scale;
        Transform& t = canvas.Owner().GetTransform();
        // With the pivot in the corner and no offset or turn, the canvas's scale alone turns its
        // units into px. Raycast relies on this when it uses the screen point as a point in space.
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
        // A world canvas keeps its own size and pose; the screen size plays no part.
        canvas.scaleFactor = 1.0f;
        LayoutRebuilder::LayoutTree(rect, rect.SizeDelta());
    }
}

void UiSystem::LayoutAll() {
    // The loop runs over a copy, so canvases added or removed during layout do not disturb it.
    for (auto& canvas : Canvases()) {
        if (canvas) {
            LayoutCanvas(*canvas);
        }
    }
}

// Asking again in the same frame does not build again, even if the layout has changed since. While
// the list is drawn elsewhere, this returns whatever BuildDrawList last made.
const DrawList& UiSystem::LastDrawList() {
    // Building the list is drawing work: without a renderer it is done only for whoever looks at the triangles.
    if (!drawnElsewhere && builtFrame != Time::Frame()) {
        BuildDrawList();
    }
    return drawList;
}

const DrawList& UiSystem::BuildDrawList() {
    // Marks the frame for LastDrawList. This method itself builds anew on every call and refills
    // the one list it returns a reference to.
    builtFrame = Time::Frame();
    drawList.Clear();
    drawList.screenSize = screenSize;
    // The world canvases are drawn in the main camera's view alone.
    const Ref<Camera> viewer = Camera::Main();
    for (auto& canvas : Canvases()) {
        bool screen = canvas->mode == Canvas::Mode::Screen;
        // Without a main camera, no world canvas is left out here.
        if (!screen && viewer && !InSight(*canvas, *viewer)) {
            continue;
        }
        MeshBuilder mesh(drawList, screen ? drawList.screenBatches : drawList.worldBatches);
        float raster = canvas->RasterScale();
        auto visit = [&](RectTransform& rect, const RectTransform::Parts& parts, float alpha, const std::optional<Rect>& clip) {
            // Only this element is skipped: the walk goes on to its children, where a group that
            // ignores its parents can be visible again.
            if (alpha <= 0.0f) {
                return;
            }
            for (const auto& graphic : parts.graphics) {
                if (!graphic || !graphic->Enabled() || graphic->IsBeingDestroyed()) {
                    continue;
                }
                mesh.Begin(rect.Owner().GetTransform().LocalToWorld(), alpha, clip, screen);
                CallLogged("drawing an interface graphic", [&] { graphic->Populate(mesh, raster); });
            }
        };
        Walk(canvas->Rect(), 1.0f, std::nullopt, screen, visit);
    }
    return drawList;
}

namespace {

// The direction is not of unit length: it runs from the near plane to the far plane, so 0 to 1
// along it covers the camera's depth.
struct Ray {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f};
};

/// The main camera's ray through a screen point, when there is a main camera.
std::optional<Ray> RayThrough(glm::vec2 screen, glm::ivec2 screenSize) {
    auto camera = Camera::Main();
    if (!camera) {
        return std::nullopt;
    }
    glm::vec4 v = camera->viewport;
    glm::vec2 fraction = screen / glm::vec2(screenSize);
    // Maps the point from the screen to the camera's own part of it, as -1 to 1. With a viewport
    // starting at x = 0.5 and 0.5 wide, a point at 0.75 of the screen's width gives 0, the middle
    // of the view. The lower bound keeps a viewport of no size from dividing by zero.
    glm::vec2 ndc = ((fraction - glm::vec2(v.x, v.y)) / glm::max(glm::vec2(v.z, v.w), glm::vec2(1e-6f))) * 2.0f - 1.0f;
    glm::mat4 toWorld = glm::inverse(camera->WorldToClip());
    glm::vec4 near = toWorld * glm::vec4(ndc, -1.0f, 1.0f);
    glm::vec4 far = toWorld * glm::vec4(ndc, 1.0f, 1.0f);
    if (near.w == 0.0f || far.w == 0.0f) {
        return std::nullopt;
    }
    Ray ray{glm::vec3(near) / near.w, glm::vec3(far) / far.w - glm::vec3(near) / near.w};
    return ray;
}

}  // namespace

std::vector<UiSystem::Hit> UiSystem::Raycast(glm::vec2 screen) const {
    std::vector<Hit> hits;
    auto list = Canvases();
    // Screen canvases lie over the scene; world canvases are met where the main camera's ray crosses them.
    std::optional<Ray> ray;
    // Tells a ray not yet tried from one that could not be made, so the matrix is inverted at most
    // once per call.
    bool rayMade = false;
    for (int pass = 0; pass < 2; ++pass) {
        // World canvases also follow the sorting order here, not their distance from the camera.
        for (auto it = list.rbegin(); it != list.rend(); ++it) {
            Canvas& canvas = **it;
            bool world = canvas.mode == Canvas::Mode::World;
            if (world != (pass == 1)) {
                continue;
            }
            glm::vec3 point(screen, 0.0f);
            if (world) {
                if (!rayMade) {
                    ray = RayThrough(screen, screenSize);
                    rayMade = true;
                }
                if (!ray) {
                    continue;
                }
                const Transform& t = canvas.Owner().GetTransform();
                glm::vec3 normal = t.Forward();
                float along = glm::dot(normal, ray->direction);
                if (std::abs(along) < 1e-8f) {
                    continue;
                }
                // Where the ray crosses the canvas's plane, as a fraction of its length. Facing
                // along z, with the ray starting at z = 1 and running 100 units, a canvas at z =
                // 26 gives 25 / 100 = 0.25.
                float distance = glm::dot(normal, t.Position() - ray->origin) / along;
                if (distance < 0.0f || distance > 1.0f) {
                    continue;  // behind the camera or beyond its far plane
                }
                point = ray->origin + ray->direction * distance;
            }
            std::vector<Hit> inCanvas;
            auto visit = [&](RectTransform& r, const RectTransform::Parts& parts, float, const std::optional<Rect>& clip) {
                if (clip && !clip->Contains(screen)) {
                    return;
                }
                Object& object = r.Owner();
                for (const auto& graphic : parts.graphics) {
                    if (!graphic || !graphic->Enabled() || !graphic->raycastTarget || graphic->IsBeingDestroyed()) {
                        continue;
                    }
                    glm::vec2 local = glm::vec2(object.GetTransform().InverseTransformPoint(point));
                    if (!r.LocalRect().Contains(local) || !graphic->HitTest(local) || !CanvasGroup::AllowsHits(object)) {
                        continue;
                    }
                    bool refused = false;
                    // One refusal is enough to drop the graphic, though the remaining filters are
                    // still asked.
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
            Walk(canvas.Rect(), 1.0f, std::nullopt, !world, visit);
            // Graphics were gathered in drawing order, so they are added backwards to put the
            // topmost first.
            hits.insert(hits.end(), inCanvas.rbegin(), inCanvas.rend());
        }
    }
    return hits;
}

}  // namespace Engine
