#pragma once

#include <optional>
#include <span>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Maths.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "routes/map/MapRoom.h"

namespace Engine {
class Camera;
struct Bounds;
struct Finger;
}  // namespace Engine

namespace Taviq::Kelvor {

/// Moves the map's orthographic camera by touch: one finger drags, two pinch and drag, a double tap zooms in or out
/// at the tapped point, and the mouse wheel zooms. `FocusOnPoint` glides to a point and ends at `zoomMax`. Zoom is
/// the orthographic size; the camera keeps its height and stays inside the world bounds. A new target set while a
/// move runs takes over the move's velocity, which fades out as the camera turns to the new target.
class RoadNetworkUICameraController : public Engine::Component {
public:
    float pinchZoomSensitivity = 0.8f;  ///< m of size per px of change in finger distance
    float zoomMin = 120.0f;             ///< m; keep `zoomMax` at least 3 x this, or a double tap never zooms out
    float zoomMax = 600.0f;             ///< m
    float zoomInOutTime = 0.5f;         ///< s
    Engine::Maths::Curve zoomInOutCurve = Engine::Maths::Curve({{0.0f, 0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.0f, 0.0f}});  ///< smoothstep
    float doubleTapMinTime = 0.3f;                              ///< s between two touches that make a double tap
    float wheelZoomStep = 0.1f;                                 ///< share of the size per wheel notch
    float worldBoundXMin = -1000.0f, worldBoundXMax = 1000.0f;  ///< m
    float worldBoundZMin = -1000.0f, worldBoundZMax = 1000.0f;  ///< m
    /// Where `FocusOnPoint` brings its point to rest, as a share of the view's width and height from its centre
    /// (right and up positive): the part of the map that the screens over it leave free.
    glm::vec2 focusOffset{0.0f, 0.0f};
    /// The same for a 4:3 screen and narrower, when it differs: between 4:3 and 16:9 the two blend by the screen's
    /// aspect. The screens scale with the width there, while the map keeps its height, so a route takes a larger
    /// share of a narrow screen's width and must rest nearer its middle to stay clear of the panels at the sides.
    std::optional<glm::vec2> narrowFocusOffset;

    /// The nearest that `FocusOnArea` comes, so that a short route is not blown up over the whole room.
    float zoomFitMin = 480.0f;  ///< m
    /// What `FocusOnArea` keeps clear round the area on every side, as a share of the view's height: room for the
    /// markers of the stops at its edge and their names.
    float fitMargin = 0.085f;

    /// Where `FocusOnPoint` brings its point to rest on a screen of that width over height.
    [[nodiscard]] glm::vec2 FocusOffsetFor(float aspect) const;

    [[nodiscard]] bool IsZoomOngoing() const { return currentTime < totalDuration; }
    [[nodiscard]] float Zoom() const;
    [[nodiscard]] const glm::vec3& TargetPos() const { return targetPos; }
    [[nodiscard]] float TargetZoom() const { return targetZoom; }

    /// An animated move that ends at `zoomMax` with `world` at `focusOffset` on the screen, or at `offset` when a
    /// screen leaves another part of the map free.
    void FocusOnPoint(const glm::vec3& world, std::optional<glm::vec2> offset = std::nullopt);
    /// An animated move that shows the whole of `area` (m, in the world), centred in the first of `rooms` that holds
    /// it at `zoomMax` or nearer, and otherwise in the last; it ends at the size that fits, between `zoomFitMin` and
    /// `zoomMax`. Without rooms the whole view is the room.
    void FocusOnArea(const Engine::Bounds& area, std::span<const MapRoom> rooms);
    /// The size at which `area` fills `room` up to the margin on a screen of that width over height, unlimited; a
    /// room too small for its margins gives infinity.
    [[nodiscard]] float ZoomToFit(const Engine::Bounds& area, const MapRoom& room, float aspect) const;
    /// An animated move to the world point under `screen` (px) that ends at size `zoom`; a duration of 0 jumps now.
    void SetZoomTarget(glm::vec2 screen, float zoom, float duration);
    /// Moves by the world offset between the points under two screen positions, kept in bounds.
    void PanCamera(glm::vec2 screenStart, glm::vec2 screenEnd);
    void PanCamera(const glm::vec3& worldOffset);
    void ZoomCamera(float increment);
    /// The world point under a screen position (px, origin bottom left) in the camera's plane.
    [[nodiscard]] glm::vec3 ToWorld(glm::vec2 screen) const;
    [[nodiscard]] glm::vec2 ToScreen(const glm::vec3& world) const;

    /// The input of one frame: the fingers that are down, by the rules of the map. Called by `Update`.
    void HandleFingers(const Engine::Finger* first, const Engine::Finger* second, int count, double now);
    void Pinch(const Engine::Finger& a, const Engine::Finger& b);
    /// Advances a running move by `seconds`.
    void Step(float seconds);

    void Update() override;

protected:
    void Awake() override;
    void OnDisable() override;

private:
    [[nodiscard]] glm::vec3 PositionAt(float progress) const;
    [[nodiscard]] glm::vec3 DerivativeAt(float progress, float duration) const;
    [[nodiscard]] glm::vec3 InBounds(glm::vec3 position) const;
    void ApplyProgress(float progress);
    [[nodiscard]] bool OverInterface(glm::vec2 screen) const;

    Engine::Ref<Engine::Camera> cam;
    double doubleTapTimer = -1000.0;   ///< s of real time of the last touch begin
    glm::vec3 previousVelocity{0.0f};  ///< m/s
    glm::vec3 startPos{0.0f};
    float startZoom = 0.0f;
    glm::vec3 targetPos{0.0f};
    float targetZoom = 0.0f;
    float currentTime = 0.0f;    ///< s
    float totalDuration = 0.0f;  ///< s
    bool animating = false;
};

}  // namespace Taviq::Kelvor
