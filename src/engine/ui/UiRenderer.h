#pragma once

#include <memory>

#include "engine/core/Ref.h"

namespace Engine {

class Bitmap;
class Camera;
class Renderer;
class World;
struct DrawList;

/// Draws the screen canvases over the renderer's finished picture, at full resolution and with no camera: one
/// draw call for each run of triangles that share a texture (usually one for a whole screen, since glyphs and
/// the theme's sprites share the atlas). World canvases (text in 3D) draw after the main camera, hidden by what
/// stands in front of them; other cameras, such as a mirror's, leave them out. It keeps the interface's screen size equal to the
/// renderer's.
class UiRenderer : public Trackable {
public:
    UiRenderer(World& world, Renderer& renderer);
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;
    ~UiRenderer() override;

    [[nodiscard]] int LastDrawCalls() const;
    [[nodiscard]] int LastTriangles() const;
    /// The rows of `bitmap` that its texture holds, from the bottom; 0 before it is drawn. An atlas page's texture
    /// holds the rows its shelves have reached and grows with them.
    [[nodiscard]] static int RowsOnGpu(const Bitmap& bitmap);

    struct Gpu;

private:
    void Draw();
    void DrawWorld(const Camera& camera);
    const DrawList& ListOfThisFrame();

    World* world;
    Renderer* renderer;
    std::unique_ptr<Gpu> gpu;
    int64_t builtFrame = -1;
};

}  // namespace Engine
