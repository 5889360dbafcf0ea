#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/render/Bounds.h"
#include "engine/scene/Component.h"

namespace Engine {

class Texture;

/// Looks along its object's forward (+z) and draws the objects whose layer is in its mask, into the screen's 3D
/// buffer or into a render target. Cameras draw in ascending `depth`; the main camera is the first enabled one
/// marked `isMain`. The interface draws with none.
class Camera : public Component {
public:
    enum class Projection { Perspective, Orthographic };
    enum class Clear { Sky, Colour, DepthOnly, Nothing };

    Projection projection = Projection::Perspective;
    float fieldOfView = 60.0f;      ///< degrees, vertical
    float orthographicSize = 5.0f;  ///< m, half the view's height
    float nearClip = 0.3f;          ///< m
    float farClip = 1000.0f;        ///< m
    /// m: how far what is not drawn to the far plane (`MeshRenderer::toFarPlane`) is drawn, before the quality's draw
    /// distance scales it; 0 for the far plane. A view that reaches the hills kilometres off needs its streets' and
    /// traffic's reach no longer for it.
    float drawReach = 0.0f;
    /// Where it draws, as fractions of the target from the bottom left: x, y, width, height.
    glm::vec4 viewport{0.0f, 0.0f, 1.0f, 1.0f};
    /// The part of the viewport that the picture is composed for, as fractions of the viewport from its bottom left:
    /// the field of view spans its height and the line of sight runs through its middle, while the picture goes on
    /// to the viewport's edges. A yard seen beside a panel goes on behind the panel instead of stopping at its edge.
    glm::vec4 composition{0.0f, 0.0f, 1.0f, 1.0f};
    uint32_t cullingMask = 0xFFFFFFFFu;  ///< bit n draws layer n
    Clear clear = Clear::Sky;
    glm::vec4 background{0.1f, 0.1f, 0.12f, 1.0f};  ///< for `Clear::Colour`
    int depth = 0;
    bool isMain = false;
    /// A scene's own main camera for until another comes (a drive's, say): while an enabled main camera that is
    /// no stand-in exists, this one neither draws nor counts as main.
    bool standIn = false;
    bool drawShadows = true;  ///< a mirror camera may save the shadow pass
    /// While set, draws nothing but the meshes in this object's subtree, such as a mirror inside a vehicle that
    /// shows the vehicle's own inside; the rest of the world is left out and the clear shows in its place.
    Ref<Object> drawOnlyBelow;
    /// What lies inside another (a passenger aboard a bus) is drawn at the level an eye outside that one sees, even
    /// from inside it: a small picture, as a mirror's, shows no more.
    bool plainEnclosed = false;
    /// Times the quality's distance-level bias: below 1 a small picture, as a mirror's, takes the plainer levels
    /// nearer.
    float lodBias = 1.0f;
    /// While it draws, the 3D buffer has the screen's full resolution whatever the quality's render scale: a map of
    /// thin lines and small labels would blur when scaled up.
    bool fullResolution = false;
    /// What it must not lose behind leaves, such as the bus a chase camera follows: the clumps of leaves, trees and
    /// street lamps between the camera and this point (m, world) shrink out of the way (see "_FadeDistanceClose").
    /// None keeps them all. The lights nearest it are the ones that light the picture (`Light::Lighting`).
    std::optional<glm::vec3> keepInView;
    /// Whether what stands in the scene (the town's houses) hides the box `box` (world) wholly from an eye at `eye`:
    /// a crowd's member so hidden from the main camera is left out of its picture, while its shadow still falls.
    /// None hides nothing.
    std::function<bool(const glm::vec3& eye, const Bounds& box)> hides;
    /// Null draws into the screen's 3D buffer (with the post chain); else into this render target.
    std::shared_ptr<Texture> target;

    /// Just before and just after this camera draws.
    Event<Camera&> beforeRender;
    Event<Camera&> afterRender;
    /// The same for every camera.
    [[nodiscard]] static Event<Camera&>& BeforeAnyRender();
    [[nodiscard]] static Event<Camera&>& AfterAnyRender();

    /// The first enabled camera marked `isMain`, in the world's search order, stand-ins only when there is no
    /// other; empty when there is none.
    [[nodiscard]] static Ref<Camera> Main();
    /// Whether it draws this frame: enabled, and no stand-in set aside by another main camera.
    [[nodiscard]] bool Draws() const;

    /// Width over height of the part of its target (or the screen) that the picture is composed for.
    [[nodiscard]] float Aspect() const;
    /// The screen's size in px, set by the renderer; 1280 x 720 without one.
    [[nodiscard]] static glm::ivec2 ScreenSize();
    static void SetScreenSize(glm::ivec2 size);

    /// How far the viewport reaches from the line of sight on each axis, in halves of the composed picture's width
    /// and height: (1, 1) for a picture composed for its whole viewport.
    [[nodiscard]] glm::vec2 ViewportReach() const;
    /// Left-handed view space: x right, y up, z into the picture.
    [[nodiscard]] glm::mat4 ViewMatrix() const;
    /// To OpenGL's clip space, z in -w..w.
    [[nodiscard]] glm::mat4 ProjectionMatrix() const;
    [[nodiscard]] glm::mat4 WorldToClip() const { return ProjectionMatrix() * ViewMatrix(); }
    [[nodiscard]] Frustum ViewFrustum() const { return Frustum::FromMatrix(WorldToClip()); }
    [[nodiscard]] bool Sees(const Bounds& worldBounds) const { return ViewFrustum().Intersects(worldBounds); }
    /// (0, 0) bottom left to (1, 1) top right of the viewport, and z the distance in front in m.
    [[nodiscard]] glm::vec3 WorldToViewportPoint(const glm::vec3& world) const;
    /// Height of `worldBounds` on the picture as a fraction of its height, for distance levels.
    [[nodiscard]] float ScreenHeightOf(const Bounds& worldBounds) const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend struct RenderLists;
    size_t listIndex = 0;
};

}  // namespace Engine
