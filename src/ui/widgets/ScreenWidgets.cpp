#include "ui/widgets/ScreenWidgets.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <limits>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "engine/core/Global.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextField.h"
#include "engine/ui/UiSystem.h"
#include "input/OnScreenControls.h"
#include "input/UserAction.h"
#include "routes/map/KeepInView.h"
#include "ui/UserActionManager.h"

namespace Taviq::Kelvor {

void CompanyCreation::Start() {
    if (CompanyNameField) {
        CompanyNameField->Submitted.Add(*this, [this](const std::string& text) {
            if (userActionManager != nullptr) {
                userActionManager->ReportAction(UserAction::SetCompanyName, text);
            }
        });
    }
    SetPage(0);
}

void CompanyCreation::SetPage(int index) {
    const int last = static_cast<int>(Pages.size()) - 1;
    currentPage = std::clamp(index, 0, std::max(last, 0));
    for (int i = 0; i <= last; ++i) {
        if (auto& page = Pages[static_cast<size_t>(i)]) {
            page->SetActive(i == currentPage);
        }
    }
}

namespace {

/// What shows of a control's rectangle: the part that the clipping boxes round it (a scrolling list's) leave.
Engine::Rect ShownPart(const Engine::Object& owner, Engine::Rect rect) {
    for (const Engine::Object* o = owner.ParentPointer(); o != nullptr; o = o->ParentPointer()) {
        if (o->GetComponent<Engine::RectClip>()) {
            if (auto clip = o->GetComponent<Engine::RectTransform>()) {
                rect = rect.Intersect(clip->ScreenRect());
            }
        }
    }
    return rect;
}

/// Whether a control stands on a screen canvas, outside `except`, and shows.
bool ShowsOnScreen(const Engine::Object& owner, const Engine::Object& except) {
    if (&owner == &except || owner.IsDescendantOf(except) || Engine::CanvasGroup::AlphaOf(owner) < 0.01f) {
        return false;
    }
    auto canvas = owner.GetComponentInParent<Engine::Canvas>();
    return canvas && canvas->mode == Engine::Canvas::Mode::Screen;
}

/// The screen rectangles (px) of the controls a player can use now, on screen canvases, outside `except`; with
/// `shownOnly`, of every control that shows, also one that a popup over it holds off for now, with what stands
/// beside it. The HUD's touch controls count either way: a popup over the drive leaves the pedals in sight.
std::vector<Engine::Rect> UsableControls(const Engine::Object& except, bool shownOnly = false) {
    std::vector<Engine::Rect> controls;
    for (const auto& touch : KelvorOnScreenControl::Shown()) {
        auto rect = touch->Footprint();
        if (rect && ShowsOnScreen(rect->Owner(), except)) {
            if (const Engine::Rect shown = ShownPart(rect->Owner(), rect->ScreenRect()); shown.Width() > 0.0f && shown.Height() > 0.0f) {
                controls.push_back(shown);
            }
        }
    }
    for (const auto& selectable : Engine::Selectable::All()) {
        const Engine::Object& owner = selectable->Owner();
        auto rect = owner.GetComponent<Engine::RectTransform>();
        if ((!shownOnly && !selectable->IsInteractable()) || !ShowsOnScreen(owner, except) || !rect) {
            continue;
        }
        Engine::Rect whole = rect->ScreenRect();
        if (shownOnly) {
            // With what stands beside it: a button's name chip lies outside the button.
            for (size_t i = 0; i < owner.ChildCount(); ++i) {
                const Engine::Object& child = owner.Child(i);
                if (auto part = child.GetComponent<Engine::RectTransform>(); part && child.ActiveInHierarchy()) {
                    const Engine::Rect at = part->ScreenRect();
                    whole = {glm::min(whole.min, at.min), glm::max(whole.max, at.max)};
                }
            }
        }
        // A list's entry scrolled out of its view is no obstacle.
        if (const Engine::Rect shown = ShownPart(owner, whole); shown.Width() > 0.0f && shown.Height() > 0.0f) {
            controls.push_back(shown);
        }
    }
    return controls;
}

/// The screen rectangles (px) of the rounded panels that screen canvases show now, worked out once a frame for every
/// name on the map. A plain full-screen dimming is no panel: under it the map only darkens.
const std::vector<Engine::Rect>& ShownPanels() {
    struct Cache {
        int64_t frame = -1;
        std::vector<Engine::Rect> panels;
    };
    static Engine::Global<Cache> cache;
    if (cache->frame == Engine::Time::Frame()) {
        return cache->panels;
    }
    cache->frame = Engine::Time::Frame();
    cache->panels.clear();
    Engine::UiSystem* ui = Engine::World::HasCurrent() ? Engine::UiSystem::Find(Engine::World::Current()) : nullptr;
    if (ui == nullptr) {
        return cache->panels;
    }
    for (const auto& canvas : ui->Canvases()) {
        if (canvas->mode != Engine::Canvas::Mode::Screen) {
            continue;
        }
        for (const auto& image : canvas->Owner().GetComponentsInChildren<Engine::UiImage>()) {
            const Engine::Object& owner = image->Owner();
            auto rect = owner.GetComponent<Engine::RectTransform>();
            if (!rect || !image->IsActiveAndEnabled() || image->type != Engine::UiImage::Type::Sliced || image->colour.a < 0.3f ||
                Engine::CanvasGroup::AlphaOf(owner) < 0.3f) {
                continue;
            }
            if (const Engine::Rect shown = ShownPart(owner, rect->ScreenRect()); shown.Width() > 0.0f && shown.Height() > 0.0f) {
                cache->panels.push_back(shown);
            }
        }
    }
    return cache->panels;
}

/// The screen rectangle (px) of four world corners under `camera`; none while one lies behind it.
std::optional<Engine::Rect> OnScreen(std::span<const glm::vec3> corners, const Engine::Camera& camera) {
    const glm::vec2 screen(Engine::Camera::ScreenSize());
    std::optional<Engine::Rect> shown;
    for (const glm::vec3& corner : corners) {
        const glm::vec3 viewport = camera.WorldToViewportPoint(corner);
        if (viewport.z <= 0.0f) {
            return std::nullopt;
        }
        const glm::vec2 at = glm::vec2(viewport) * screen;
        shown = shown ? Engine::Rect{glm::min(shown->min, at), glm::max(shown->max, at)} : Engine::Rect{at, at};
    }
    return shown;
}

/// The share of `rect` that `over` covers, 0 to 1.
float CoveredShare(const Engine::Rect& rect, const Engine::Rect& over) {
    if (!rect.Overlaps(over) || rect.Width() <= 0.0f || rect.Height() <= 0.0f) {
        return 0.0f;
    }
    const Engine::Rect common = rect.Intersect(over);
    return common.Width() * common.Height() / (rect.Width() * rect.Height());
}

/// The world offset that moves a point by `pixels` on the screen of an orthographic camera.
glm::vec3 ToWorldOffset(const Engine::Camera& camera, glm::vec2 pixels) {
    const glm::vec2 screen(Engine::Camera::ScreenSize());
    if (pixels == glm::vec2(0.0f) || screen.y <= 0.0f) {
        return glm::vec3(0.0f);
    }
    const float metres = 2.0f * camera.orthographicSize / screen.y;  // a pixel
    return camera.GetTransform().Rotation() * glm::vec3(pixels * metres, 0.0f);
}

/// True when the segment from `a` to `b` passes through `rect`.
bool Crosses(glm::vec2 a, glm::vec2 b, const Engine::Rect& rect) {
    float from = 0.0f, to = 1.0f;
    const glm::vec2 d = b - a;
    for (int axis = 0; axis < 2; ++axis) {
        if (std::abs(d[axis]) < 1e-6f) {
            if (a[axis] < rect.min[axis] || a[axis] > rect.max[axis]) {
                return false;
            }
            continue;
        }
        float t0 = (rect.min[axis] - a[axis]) / d[axis], t1 = (rect.max[axis] - a[axis]) / d[axis];
        if (t0 > t1) {
            std::swap(t0, t1);
        }
        from = std::max(from, t0);
        to = std::min(to, t1);
        if (from > to) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::optional<Engine::Rect> NameSpan(Engine::Text& text, const Engine::Camera& camera) {
    auto rect = text.Owner().GetComponent<Engine::RectTransform>();
    if (!rect) {
        return std::nullopt;
    }
    // Only the width the text takes: the box round a name is wider than most names.
    const auto corners = text.CentredSpanCorners(*rect);
    return OnScreen(corners, camera);
}

void MapNamePlacement::LateUpdate() {
    Engine::Ref<Engine::Camera> camera = Engine::Camera::Main();
    if (!camera || camera->projection != Engine::Camera::Projection::Orthographic) {
        return;
    }
    const glm::vec2 screen(Engine::Camera::ScreenSize());
    auto toScreen = [&](const glm::vec3& world) { return glm::vec2(camera->WorldToViewportPoint(world)) * screen; };
    // What the names keep clear of: the texts and signs shown on the map, and the shown lines, as the screen has
    // them; then the screen's own panels and controls.
    std::vector<Engine::Rect> things;
    std::vector<std::vector<std::pair<glm::vec2, glm::vec2>>> lines;  // each line's pieces
    for (const auto& root : avoid) {
        if (!root || !root->ActiveInHierarchy()) {
            continue;
        }
        for (const auto& text : root->GetComponentsInChildren<Engine::Text>()) {
            auto rect = text->Owner().GetComponent<Engine::RectTransform>();
            if (!rect || text->text.empty() || Engine::CanvasGroup::AlphaOf(text->Owner()) < 0.01f) {
                continue;
            }
            std::array<glm::vec3, 4> corners;
            rect->WorldCorners(corners.data());
            // Wider along: a stop's name stands on a pill that reaches past its text at the ends.
            if (auto shown = OnScreen(corners, *camera)) {
                const glm::vec2 around(2.0f * gap, gap);
                things.push_back({shown->min - around, shown->max + around});
            }
        }
        for (const auto& line : root->GetComponentsInChildren<Engine::LineRenderer>()) {
            const glm::mat4 toWorld = line->worldSpace ? glm::mat4(1.0f) : line->GetTransform().LocalToWorld();
            auto& pieces = lines.emplace_back();
            for (size_t i = 0; i + 1 < line->points.size(); ++i) {
                pieces.emplace_back(toScreen(glm::vec3(toWorld * glm::vec4(line->points[i], 1.0f))),
                                    toScreen(glm::vec3(toWorld * glm::vec4(line->points[i + 1], 1.0f))));
            }
        }
    }
    std::vector<Engine::Rect> screens = UsableControls(Owner(), true);
    std::ranges::copy(ShownPanels(), std::back_inserter(screens));
    // Short of the screen's edge by as much as `KeepInView` keeps, which would move a name there over its neighbour.
    const float edge = KeepInView::kEdge * screen.y;
    const Engine::Rect view{glm::vec2(edge), screen - edge};
    for (Name& name : names) {
        auto text = name.label ? name.label->GetComponentInChildren<Engine::Text>() : Engine::Ref<Engine::Text>();
        const auto span = text ? NameSpan(*text, *camera) : std::nullopt;
        if (!span || name.places.empty()) {
            continue;
        }
        name.at = std::min(name.at, name.places.size() - 1);
        // The span where it stands now (a name at the edge may have been moved in from its place), moved to a place.
        const glm::vec2 here = toScreen(name.label->GetTransform().Position());
        auto spanAt = [&](const glm::vec3& place) {
            const glm::vec2 by = toScreen(place) - here;
            return Engine::Rect{span->min + by, span->max + by};
        };
        // How badly a place is covered: the shares of it off the screen and under things, and a little for each line
        // through it, which the name's ring lets it be read over: a place clear but for a line is taken before one
        // with a thing over it, and the name shows there.
        auto cost = [&](const Engine::Rect& at) {
            float covered = 1.0f - CoveredShare(at, view);
            for (const Engine::Rect& thing : things) {
                covered += CoveredShare(at, thing);
            }
            for (const Engine::Rect& over : screens) {
                covered += CoveredShare(at, over);
            }
            for (const auto& pieces : lines) {
                const bool through =
                    std::ranges::any_of(pieces, [&at](const auto& piece) { return Crosses(piece.first, piece.second, at); });
                covered += through ? kLineCost : 0.0f;
            }
            return covered;
        };
        // Covered at a place, it may shift a little up or down the screen, or along, where that clears it; the bake
        // leaves every place that much clear of the water.
        const float metres = 2.0f * camera->orthographicSize / std::max(1.0f, screen.y);  // a pixel
        const float most = std::min(nudge, nudgeMetres / metres);
        auto settle = [&](size_t i) {
            const Engine::Rect at = spanAt(name.places[i]);
            std::pair<float, glm::vec2> settled{cost(at), glm::vec2(0.0f)};
            for (float by = kNudgeStep; by <= most + 0.01f && settled.first > 0.0f; by += kNudgeStep) {
                for (const glm::vec2 way : {glm::vec2(0.0f, by), glm::vec2(0.0f, -by), glm::vec2(by, 0.0f), glm::vec2(-by, 0.0f)}) {
                    if (const float c = cost({at.min + way, at.max + way}); c < settled.first) {
                        settled = {c, way};
                    }
                }
            }
            return settled;
        };
        // It stays where it is while that is clear; else it takes the first clear place, or the least covered one,
        // and where even that is covered by more than a line, it gives way and hides.
        size_t best = name.at;
        auto [least, shift] = settle(name.at);
        for (size_t i = 0; i < name.places.size() && least > 0.0f; ++i) {
            if (const auto [c, by] = settle(i); c < least - 1e-4f) {
                best = i;
                least = c;
                shift = by;
            }
        }
        name.at = best;
        name.crowded = least > kLineCost * static_cast<float>(lines.size()) + 1e-4f;
        const glm::vec3 place = name.places[best] + ToWorldOffset(*camera, shift);
        if (name.label->GetTransform().Position() != place && (best != name.shownAt || shift != name.shift)) {
            name.label->GetTransform().SetPosition(place);
        }
        name.shownAt = best;
        name.shift = shift;
        if (!name.crowded) {
            const Engine::Rect taken = spanAt(name.places[best]);
            things.push_back({taken.min + shift - gap, taken.max + shift + gap});
        }
    }
}

void MapStopNameSides::LateUpdate() {
    Engine::Ref<Engine::Camera> camera = Engine::Camera::Main();
    if (!camera || camera->projection != Engine::Camera::Projection::Orthographic) {
        return;
    }
    auto shownRect = [&camera](const Engine::RectTransform& rect) {
        std::array<glm::vec3, 4> corners;
        rect.WorldCorners(corners.data());
        return OnScreen(corners, *camera);
    };
    struct Stop {
        Engine::Ref<Engine::RectTransform> name;
        Engine::Rect at, sign;
    };
    std::vector<Stop> stops;
    std::vector<Engine::Rect> signs;
    for (const auto& rect : Owner().GetComponentsInChildren<Engine::RectTransform>()) {
        if (rect->Owner().Name() != nameObject) {
            continue;
        }
        auto marker = rect->Owner().ParentPointer();
        auto markerRect = marker != nullptr ? marker->GetComponent<Engine::RectTransform>() : Engine::Ref<Engine::RectTransform>();
        const auto at = shownRect(*rect);
        const auto sign = markerRect ? shownRect(*markerRect) : std::nullopt;
        if (at && sign) {
            stops.push_back({rect, *at, *sign});
            signs.push_back(*sign);
        }
    }
    const glm::vec2 screen(Engine::Camera::ScreenSize());
    const Engine::Rect view{{0.0f, 0.0f}, screen};
    std::vector<Engine::Rect> screens = UsableControls(Owner(), true);
    std::ranges::copy(ShownPanels(), std::back_inserter(screens));
    std::vector<Engine::Rect> placed;
    for (Stop& stop : stops) {
        const bool right = stop.name->Pivot().x < 0.5f;
        const float gap = right ? stop.at.min.x - stop.sign.max.x : stop.sign.min.x - stop.at.max.x;
        const float width = stop.at.Width();
        const float pixels = stop.name->Size().y > 0.0f ? stop.at.Height() / stop.name->Size().y : 1.0f;  // a unit
        const float raised = stop.name->AnchoredPosition().y * pixels;
        auto side = [&](bool onRight, float up) {
            const float from = onRight ? stop.sign.max.x + gap : stop.sign.min.x - gap - width;
            return Engine::Rect{{from, stop.at.min.y - raised + up}, {from + width, stop.at.max.y - raised + up}};
        };
        auto cost = [&](const Engine::Rect& at) {
            float covered = 1.0f - CoveredShare(at, view);
            for (const Engine::Rect& other : placed) {
                covered += CoveredShare(at, other);
            }
            for (const Engine::Rect& sign : signs) {
                covered += sign == stop.sign ? 0.0f : CoveredShare(at, sign);
            }
            for (const Engine::Rect& over : screens) {
                covered += CoveredShare(at, over);
            }
            return covered;
        };
        // The right is its side whenever it is clear, then the left: a name that went left while the map glided past
        // a panel comes back once it is clear. Where both are covered, a little above or below its sign.
        const float lift = 0.6f * stop.at.Height();
        const std::array<std::pair<bool, float>, 6> ways{
            {{true, 0.0f}, {false, 0.0f}, {true, lift}, {true, -lift}, {false, lift}, {false, -lift}}};
        auto [toRight, up] = ways[0];
        float least = cost(side(toRight, up));
        for (const auto& [onRight, by] : ways) {
            if (least <= 1e-4f) {
                break;
            }
            if (const float c = cost(side(onRight, by)); c < least - 1e-4f) {
                least = c;
                toRight = onRight;
                up = by;
            }
        }
        if (toRight != right || std::abs(up - raised) > 0.5f) {
            const float offset = std::abs(stop.name->AnchoredPosition().x);
            stop.name->SetAnchors({toRight ? 1.0f : 0.0f, 0.5f}, {toRight ? 1.0f : 0.0f, 0.5f});
            stop.name->SetPivot({toRight ? 0.0f : 1.0f, 0.5f});
            stop.name->SetAnchoredPosition({toRight ? offset : -offset, up / pixels});
        }
        placed.push_back(side(toRight, up));
    }
}

bool MapNamePlacement::Crowded(const Engine::Object& label) const {
    return std::ranges::any_of(names, [&label](const Name& name) { return name.label.Get() == &label && name.crowded; });
}

void KeepClearOfControls::LateUpdate() {
    auto rect = GetComponent<Engine::RectTransform>();
    if (!rect) {
        return;
    }
    if (!home) {
        home = rect->AnchoredPosition();
    }
    const Engine::Rect shown = rect->ScreenRect();
    const float width = rect->Size().x;
    if (width <= 0.0f || shown.Width() <= 0.0f) {
        return;
    }
    const float pixels = shown.Width() / width;  // px a unit
    const glm::vec2 back((rect->AnchoredPosition().x - home->x) * pixels, 0.0f);
    const Engine::Rect placed{shown.min - back, shown.max - back};
    const std::vector<Engine::Rect> controls = UsableControls(Owner());
    Engine::Rect at = placed;
    // Past one control it may land on the next: slide on until none is covered.
    for (bool moved = true; moved;) {
        moved = false;
        for (const Engine::Rect& control : controls) {
            if (at.Overlaps(control)) {
                const float shift = at.max.x - (control.min.x - gap * pixels);
                at.min.x -= shift;
                at.max.x -= shift;
                moved = true;
            }
        }
        if (at.min.x < 0.0f) {
            at = placed;  // no room on the left: better over a control than off the screen
            break;
        }
    }
    rect->SetAnchoredPosition({home->x + (at.min.x - placed.min.x) / pixels, home->y});
}

bool HideUnderControls::Covered() const {
    Engine::Ref<Engine::Camera> camera = Engine::Camera::Main();
    auto text = Owner().GetComponentInChildren<Engine::Text>();
    const auto span = camera && text ? NameSpan(*text, *camera) : std::nullopt;
    if (!span) {
        return false;
    }
    const Engine::Rect shown = *span;
    const glm::vec2 screen(Engine::Camera::ScreenSize());
    // Cut by the screen's edge it reads as a mistake too.
    constexpr float kSlack = 1.0f;  // px
    if (shown.min.x < -kSlack || shown.min.y < -kSlack || shown.max.x > screen.x + kSlack || shown.max.y > screen.y + kSlack) {
        return true;
    }
    auto covers = [&shown](const Engine::Rect& over) { return shown.Overlaps(over); };
    if (auto placement = Owner().GetComponentInParent<MapNamePlacement>(); placement && placement->Crowded(Owner())) {
        return true;
    }
    return std::ranges::any_of(UsableControls(Owner(), true), covers) || std::ranges::any_of(ShownPanels(), covers);
}

void HideUnderControls::LateUpdate() {
    auto group = GetComponent<Engine::CanvasGroup>();
    if (!group) {
        group = Engine::Ref<Engine::CanvasGroup>(Owner().AddComponent<Engine::CanvasGroup>());
        group->interactable = false;
        group->blocksRaycasts = false;
    }
    const float target = Covered() ? 0.0f : 1.0f;
    const float step = fadeTime > 0.0f ? Engine::Time::UnscaledDelta() / fadeTime : 1.0f;
    group->alpha = group->alpha < target ? std::min(target, group->alpha + step) : std::max(target, group->alpha - step);
}

void ScrollEdgeFades::LateUpdate() {
    auto view = GetComponent<Engine::RectTransform>();
    if (!view || !content) {
        return;
    }
    const Engine::Rect shown = view->ScreenRect();
    const Engine::Rect list = content->ScreenRect();
    const float height = view->Size().y;
    const float pixels = height > 0.0f ? shown.Height() / height : 0.0f;  // px a unit
    const float beyond = slack * pixels;
    auto show = [](const Engine::Ref<Engine::Object>& fade, bool on) {
        if (fade && fade->ActiveSelf() != on) {
            fade->SetActive(on);
        }
    };
    show(before, pixels > 0.0f && list.max.y > shown.max.y + beyond);
    show(after, pixels > 0.0f && list.min.y < shown.min.y - beyond);
    // What lies between the fades that show.
    Engine::Rect clear = shown;
    // A fade with its ramp, which reaches in from its solid strip.
    auto inner = [](const Engine::Ref<Engine::Object>& fade) {
        auto rect = fade && fade->ActiveSelf() ? fade->GetComponent<Engine::RectTransform>() : Engine::Ref<Engine::RectTransform>();
        if (!rect) {
            return std::optional<Engine::Rect>();
        }
        Engine::Rect whole = rect->ScreenRect();
        auto ramp = fade->FindChild("Ramp");
        if (auto rampRect =
                ramp && ramp->ActiveSelf() ? ramp->GetComponent<Engine::RectTransform>() : Engine::Ref<Engine::RectTransform>()) {
            const Engine::Rect part = rampRect->ScreenRect();
            whole = {glm::min(whole.min, part.min), glm::max(whole.max, part.max)};
        }
        return std::optional<Engine::Rect>(whole);
    };
    if (auto top = inner(before)) {
        clear.max.y = std::min(clear.max.y, top->min.y);
    }
    if (auto bottom = inner(after)) {
        clear.min.y = std::max(clear.min.y, bottom->max.y);
    }
    if (hidePeeking) {
        HideUnderFades(clear, beyond);
    }
}

void ScrollEdgeFades::HideUnderFades(const Engine::Rect& clear, float slack) {
    std::erase_if(hiders, [](const Engine::Ref<Engine::CanvasGroup>& group) { return !group; });
    // The list's rows, and the lines of text between them that belong to none (a closed district's requirement).
    std::vector<Engine::Object*> parts;
    for (const auto& selectable : Engine::Selectable::All()) {
        if (selectable->Owner().IsDescendantOf(content->Owner())) {
            parts.push_back(&selectable->Owner());
        }
    }
    for (const auto& text : content->Owner().GetComponentsInChildren<Engine::Text>(false)) {
        auto row = text->Owner().GetComponentInParent<Engine::Selectable>();
        if (!row || !row->Owner().IsDescendantOf(content->Owner())) {
            parts.push_back(&text->Owner());
        }
    }
    for (Engine::Object* part : parts) {
        Engine::Object& owner = *part;
        auto rect = owner.GetComponent<Engine::RectTransform>();
        if (!rect) {
            continue;
        }
        const Engine::Rect at = rect->ScreenRect();
        // Only a part wholly clear of the fades shows: one that reached under a fade showed half its text there.
        const float inView = std::min(at.max.y, clear.max.y) - std::max(at.min.y, clear.min.y);
        const bool underFade = inView < at.Height() - slack;
        auto found =
            std::ranges::find_if(hiders, [&owner](const Engine::Ref<Engine::CanvasGroup>& group) { return &group->Owner() == &owner; });
        if (!underFade && found == hiders.end()) {
            continue;
        }
        if (found == hiders.end()) {
            hiders.emplace_back(owner.AddComponent<Engine::CanvasGroup>());
            found = hiders.end() - 1;
        }
        (*found)->alpha = underFade ? 0.0f : 1.0f;
        (*found)->blocksRaycasts = !underFade;
    }
}

void MainMenuSubmenu::Open(const std::vector<Engine::Ref<Engine::Object>>& group) {
    for (const auto* panels : {&SettingsPanelElements, &CreditsPanelElements, &PrivacyPanelElements}) {
        for (const auto& panel : *panels) {
            if (panel) {
                panel->SetActive(false);
            }
        }
    }
    for (const auto& panel : group) {
        if (panel) {
            panel->SetActive(true);
        }
    }
}

void UILimitCameraViewRect::Awake() { cam = GetComponent<Engine::Camera>(); }

void UILimitCameraViewRect::OnEnable() {
    if (uiElement) {
        StartAdjusting();
    }
}

void UILimitCameraViewRect::OnDestroy() { Unsubscribe(); }

void UILimitCameraViewRect::LateUpdate() {
    const bool shown = uiElement && uiElement->Owner().ActiveInHierarchy();
    if (limited && !shown && cam) {
        Whole(*cam);
        limited = false;
    } else if (!limited && shown) {
        StartAdjusting();  // shown again without a change of size
    }
}

void UILimitCameraViewRect::SetUIElement(Engine::RectTransform* element) {
    if (element == nullptr) {
        Unsubscribe();
        uiElement.Reset();
        (void)Adjust();
        return;
    }
    if (uiElement != *element) {
        Unsubscribe();
        uiElement = Engine::Ref<Engine::RectTransform>(*element);
        element->SizeChanged.Add(*this, [this](glm::vec2) {
            if (IsActiveAndEnabled()) {
                StartAdjusting();
            }
        });
    }
    StartAdjusting();
}

void UILimitCameraViewRect::Unsubscribe() {
    if (uiElement) {
        uiElement->SizeChanged.RemoveAll(*this);
    }
}

void UILimitCameraViewRect::StartAdjusting() {
    if (!IsActiveAndEnabled() || adjusting.IsRunning()) {
        return;
    }
    adjusting = StartRoutine(AdjustUntilDone());
}

Engine::Routine UILimitCameraViewRect::AdjustUntilDone() {
    while (!Adjust()) {
        auto frame = Engine::Wait::Frames(1);
        co_await frame;
    }
}

bool UILimitCameraViewRect::Adjust() {
    if (!cam || !uiElement) {
        return false;
    }
    const Engine::Rect rect = uiElement->ScreenRect();
    const glm::vec2 screen = Engine::UiSystem::Of(Owner().GetWorld()).ScreenSize();
    if (rect.Width() <= 0.0f || rect.Height() <= 0.0f || screen.x <= 0.0f || screen.y <= 0.0f) {
        Whole(*cam);
        limited = false;
        return false;
    }
    const glm::vec4 part{rect.min.x / screen.x, rect.min.y / screen.y, rect.Width() / screen.x, rect.Height() / screen.y};
    Whole(*cam);
    (behindPanels ? cam->composition : cam->viewport) = part;
    limited = true;
    return true;
}

void UILimitCameraViewRect::Whole(Engine::Camera& camera) {
    camera.viewport = {0.0f, 0.0f, 1.0f, 1.0f};
    camera.composition = {0.0f, 0.0f, 1.0f, 1.0f};
}

void FrameTargetInView::Awake() { cam = GetComponent<Engine::Camera>(); }

void FrameTargetInView::OnDisable() { GoHome(); }

void FrameTargetInView::SetTarget(Engine::Object* object) {
    target = object != nullptr ? Engine::Ref<Engine::Object>(*object) : Engine::Ref<Engine::Object>();
    if (!target) {
        GoHome();
    }
}

void FrameTargetInView::GoHome() {
    if (home) {
        GetTransform().SetPosition(*home);
    }
    home.reset();
}

void FrameTargetInView::LateUpdate() {
    const Engine::Bounds bounds = target && target->ActiveInHierarchy() ? DrawnBounds(*target) : Engine::Bounds{};
    if (!cam || bounds.Empty()) {
        GoHome();
        return;
    }
    if (!home) {
        home = GetTransform().Position();
    }
    GetTransform().SetPosition(FramedEye(*cam, *home, bounds, margin));
}

Engine::Bounds FrameTargetInView::DrawnBounds(const Engine::Object& object) {
    Engine::Bounds bounds;
    for (const auto& renderer : object.GetComponentsInChildren<Engine::MeshRenderer>(false)) {
        if (renderer->IsActiveAndEnabled() && !renderer->shadowsOnly && renderer->mesh) {
            bounds.Encapsulate(renderer->WorldBounds());
        }
    }
    return bounds;
}

glm::vec3 FrameTargetInView::FramedEye(const Engine::Camera& camera, glm::vec3 eye, const Engine::Bounds& bounds, float margin,
                                       bool across) {
    if (bounds.Empty() || camera.projection != Engine::Camera::Projection::Perspective) {
        return eye;
    }
    const Engine::Transform& t = camera.GetTransform();
    const glm::vec3 right = t.Right();
    const glm::vec3 up = t.Up();
    const glm::vec3 forward = t.Forward();
    const float keep = std::clamp(1.0f - margin, 0.05f, 1.0f);
    const float halfHeight = std::tan(glm::radians(std::clamp(camera.fieldOfView, 1.0f, 179.0f)) * 0.5f) * keep;
    const float halfWidth = halfHeight * camera.Aspect();
    std::array<glm::vec3, 8> corners;
    for (int corner = 0; corner < 8; ++corner) {
        corners[static_cast<size_t>(corner)] = {(corner & 1) ? bounds.max.x : bounds.min.x, (corner & 2) ? bounds.max.y : bounds.min.y,
                                                (corner & 4) ? bounds.max.z : bounds.min.z};
    }
    // Each corner needs the eye that far behind it that its offset from the line of sight fits the picture's half
    // height or half width.
    const auto dolly = [&](glm::vec3 from) {
        float along = std::numeric_limits<float>::max();
        for (const glm::vec3& point : corners) {
            const glm::vec3 offset = point - from;
            const float needed = std::max(std::abs(glm::dot(offset, right)) / halfWidth, std::abs(glm::dot(offset, up)) / halfHeight);
            along = std::min(along, glm::dot(offset, forward) - needed);
        }
        return from + forward * along;
    };
    if (!across) {
        const glm::vec3 back = dolly(eye);
        return glm::dot(back - eye, forward) < 0.0f ? back : eye;
    }
    // First across the line of sight so that it passes through the box's middle; then, as the near end of the box
    // looks larger than the far one, across again until the picture of the box has equal margins on opposite sides.
    const glm::vec3 middle = bounds.Centre();
    glm::vec3 framed = dolly(eye + right * glm::dot(middle - eye, right) + up * glm::dot(middle - eye, up));
    for (int pass = 0; pass < 4; ++pass) {
        glm::vec2 low(std::numeric_limits<float>::max());
        glm::vec2 high(-std::numeric_limits<float>::max());
        for (const glm::vec3& point : corners) {
            const glm::vec3 offset = point - framed;
            const float depth = std::max(glm::dot(offset, forward), 1e-3f);
            const glm::vec2 onPicture(glm::dot(offset, right) / depth / halfWidth, glm::dot(offset, up) / depth / halfHeight);
            low = glm::min(low, onPicture);
            high = glm::max(high, onPicture);
        }
        const glm::vec2 off = (low + high) * 0.5f;
        const float depth = glm::dot(middle - framed, forward);
        framed = dolly(framed + right * (off.x * halfWidth * depth) + up * (off.y * halfHeight * depth));
    }
    return framed;
}

void UILimitCameraViewTarget::OnEnable() {
    auto camera = Owner().GetWorld().FindObject(cameraName);
    auto limit = camera ? camera->GetComponent<UILimitCameraViewRect>() : Engine::Ref<UILimitCameraViewRect>();
    if (limit) {
        limit->SetUIElement(GetComponent<Engine::RectTransform>().Get());
    }
}

void RaiseCanvasWhileShown::OnEnable() {
    // The canvas of the marker itself, not the one the markers all stand under.
    canvas = Owner().GetComponentInParent<Engine::Canvas>();
    if (!canvas) {
        return;
    }
    const auto others = OthersShown();
    restingOrder = others.empty() ? canvas->sortingOrder : others.front()->restingOrder;
    canvas->sortingOrder = std::max(canvas->sortingOrder, raisedOrder);
}

void RaiseCanvasWhileShown::OnDisable() {
    if (canvas) {
        int order = restingOrder;
        for (const auto& other : OthersShown()) {
            order = std::max(order, other->raisedOrder);
        }
        canvas->sortingOrder = order;
    }
    canvas = {};
}

std::vector<Engine::Ref<RaiseCanvasWhileShown>> RaiseCanvasWhileShown::OthersShown() const {
    auto all = canvas->Owner().GetComponentsInChildren<RaiseCanvasWhileShown>(false);
    std::erase_if(all, [this](const Engine::Ref<RaiseCanvasWhileShown>& other) {
        return !other || other.Get() == this || !other->IsActiveAndEnabled() || other->canvas.Get() != canvas.Get();
    });
    return all;
}

}  // namespace Taviq::Kelvor
