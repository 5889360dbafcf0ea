#pragma once

#include <optional>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/scene/Component.h"
#include "engine/ui/DrawList.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"

namespace Engine {

/// Something an interface element draws. Graphics draw in the order of the tree (later on top) and are what
/// pointer hits find.
class Graphic : public Component {
public:
    glm::vec4 colour{1.0f};  ///< straight RGBA, 0 to 1
    /// Pointer hits stop at this graphic; off for decoration that must not swallow touches.
    bool raycastTarget = true;

    [[nodiscard]] RectTransform& Rect() const;

    /// Multiplies the colour, fading over `seconds` of real time from the present tint (state colours of controls).
    void CrossFadeTint(glm::vec4 tint, float seconds);
    [[nodiscard]] glm::vec4 Tint() const;
    /// Colour times tint.
    [[nodiscard]] glm::vec4 DrawColour() const { return colour * Tint(); }

    /// Writes the graphic's triangles in its own units.
    virtual void Populate(MeshBuilder& mesh, float rasterScale) = 0;
    /// Whether a point in its own units hits it; the rectangle is tested already.
    [[nodiscard]] virtual bool HitTest(glm::vec2 /*local*/) const { return true; }

protected:
    void Awake() override;

private:
    glm::vec4 tintFrom{1.0f};
    glm::vec4 tintTo{1.0f};
    double tintStart = 0.0;
    float tintSeconds = 0.0f;
};

/// A sprite, a plain colour, a nine-sliced panel or a filled bar.
class UiImage : public Graphic, public ILayoutElement {
public:
    enum class Type { Simple, Sliced, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial };

    Sprite sprite;  ///< none draws plain colour
    /// Shown instead of `sprite` while set.
    std::optional<Sprite> overrideSprite;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    float fillAmount = 1.0f;  ///< 0 to 1
    /// Horizontal and vertical fills grow from the left or bottom; this makes them grow from the other end.
    bool fillFromEnd = false;
    /// Radial fills start at the top and go clockwise; this turns them counter-clockwise.
    bool fillCounterClockwise = false;
    bool preserveAspect = false;
    /// Scales the kept border of a nine-sliced sprite.
    float sliceScale = 1.0f;

    [[nodiscard]] const Sprite& ActiveSprite() const { return overrideSprite ? *overrideSprite : sprite; }

    void Populate(MeshBuilder& mesh, float rasterScale) override;
    LayoutSizes CalculateLayout(int axis, const RectTransform& self) override;

private:
    void PopulateSliced(MeshBuilder& mesh, const Sprite& shown, const Engine::Rect& rect, glm::vec4 tint);
    void PopulateFilled(MeshBuilder& mesh, const Sprite& shown, const Engine::Rect& rect, glm::vec4 tint);
};

}  // namespace Engine
