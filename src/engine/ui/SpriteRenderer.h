#pragma once

#include "engine/ui/Graphic.h"

namespace Engine {

/// One sprite that stands in the scene, as a sign or a sticker does. On an object of its own it makes that object a
/// world canvas of one image, which the interface draws with the 3D: the sprite's native size (its px over its
/// pixels per unit) is its size in metres, and the transform places, turns and scales it. Under a canvas it is one
/// more image of that canvas. Without a sprite it draws nothing, and it never catches a touch.
class SpriteRenderer : public UiImage {
public:
    SpriteRenderer() { raycastTarget = false; }

    [[nodiscard]] const Engine::Sprite& GetSprite() const { return sprite; }
    /// Shows `value` at its native size; an empty sprite hides it.
    void SetSprite(Engine::Sprite value);

    void Populate(MeshBuilder& mesh, float rasterScale) override;

protected:
    void Awake() override;
};

}  // namespace Engine
