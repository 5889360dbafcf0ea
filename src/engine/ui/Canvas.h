#pragma once

#include <glm/vec2.hpp>

#include "engine/scene/Component.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

class Object;

/// The root of an interface tree. A screen canvas fills the screen and draws after the 3D with no camera; it is
/// 1920 x 1080 units where the screen has that shape and grows in one direction where it has another (4:3 makes it
/// taller, 21:9 wider), so nothing is ever cut off. A world canvas stands in the scene as its transform says, one
/// unit per metre before scaling, and draws with the 3D where the main camera sees it. Canvases draw and take
/// input in `sortingOrder` (higher on top; equal ones in the order they were enabled).
class Canvas : public Component {
public:
    enum class Mode { Screen, World };

    static constexpr glm::vec2 kReferenceSize{1920.0f, 1080.0f};  ///< canvas units
    /// Times the height of a world canvas's capitals: as far as its letters show as letters, each some two pixels
    /// tall in the 576 lines of a 720-line screen at Medium through a 46° lens; further off they blur into their
    /// board, and a `drawReach` of that much leaves them out.
    static constexpr float kLettersReach = 400.0f;

    Mode mode = Mode::Screen;
    int sortingOrder = 0;
    /// Glyph raster px for one unit of a world canvas; the screen canvas uses its scale factor.
    float worldPixelsPerUnit = 4.0f;
    /// m: a world canvas is drawn only while the main camera sees the box round its rectangles and, above 0, its
    /// nearest point lies within this distance of the eye, as far as its letters show.
    float drawReach = 0.0f;

    /// Screen px for one canvas unit (screen canvases), from the last layout.
    [[nodiscard]] float ScaleFactor() const { return scaleFactor; }
    /// px a glyph of one unit is rasterised at.
    [[nodiscard]] float RasterScale() const { return mode == Mode::Screen ? scaleFactor : worldPixelsPerUnit; }
    [[nodiscard]] RectTransform& Rect() const;
    /// Order in which it was enabled, for stable sorting.
    [[nodiscard]] uint64_t EnableOrder() const { return enableOrder; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class UiSystem;
    friend class LayoutRebuilder;
    float scaleFactor = 1.0f;
    uint64_t enableOrder = 0;
};

/// Fades and locks a whole subtree. Opacity multiplies down the tree; interactability and hit-blocking are
/// and-ed with the groups above, unless `ignoreParentGroups` stops the walk here.
class CanvasGroup : public Component {
public:
    float alpha = 1.0f;  ///< 0 to 1
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    /// The product of the opacities of every group on `object` and above it.
    [[nodiscard]] static float AlphaOf(const Object& object);
    /// False when a group on `object` or above it is not interactable.
    [[nodiscard]] static bool AllowsInteraction(const Object& object);
    /// False when a group on `object` or above it does not block hits.
    [[nodiscard]] static bool AllowsHits(const Object& object);
};

/// Clips every graphic below it to its rectangle, and hides what lies wholly outside. Hits outside it miss too.
class RectClip : public Component {};

}  // namespace Engine
