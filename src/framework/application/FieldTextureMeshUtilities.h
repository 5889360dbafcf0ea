#pragma once

#include <cstdint>

namespace Engine {
class MeshRenderer;
}

namespace Taviq::Application::UI {

/// Meshes for showing a field of cells as one texture.
class FieldTextureMeshUtilities {
public:
    /// Gives `holder` a new flat quad named "Plane", 0.01 m above the ground, whose `width` × `height` cells are
    /// centred on the whole coordinates 0 to width − 1 along x and 0 to height − 1 along z; the texture spans it once.
    static void InitDislplayMesh(Engine::MeshRenderer& holder, int32_t width, int32_t height);
};

}  // namespace Taviq::Application::UI
