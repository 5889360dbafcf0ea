/*
 * Sizes the rect to its sprite and draws only while the active sprite is valid, adding a world
 * canvas on waking if there is none.
 */
#include "engine/ui/SpriteRenderer.h"

#include "engine/scene/Object.h"
#include "engine/ui/Canvas.h"

namespace Engine {

void SpriteRenderer::Awake() {
    UiImage::Awake();
    if (!Rect().GetCanvas()) {
        Owner().AddComponent<Canvas>().mode = Canvas::Mode::World;
    }
    // Set again because a sprite given before activation found no rect to size.
    SetSprite(std::move(sprite));
}

void SpriteRenderer::SetSprite(Engine::Sprite value) {
    sprite = std::move(value);
    auto rect = GetComponent<RectTransform>();  // none before the first activation, which sizes it
    if (rect && sprite.IsValid() && sprite.pixelsPerUnit > 0.0f) {
        rect->SetSize(sprite.NativeSize());
    }
}

void SpriteRenderer::Populate(MeshBuilder& mesh, float rasterScale) {
    if (ActiveSprite().IsValid()) {
        UiImage::Populate(mesh, rasterScale);
    }
}

}  // namespace Engine
