/*
 * Builds the flat quad on which a field of cells is shown as a single texture.
 */
#include "framework/application/FieldTextureMeshUtilities.h"

#include <memory>

#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"

namespace Taviq::Application::UI {

void FieldTextureMeshUtilities::InitDislplayMesh(Engine::MeshRenderer& holder, int32_t width, int32_t height) {
    auto mesh = std::make_shared<Engine::Mesh>();
    mesh->name = "Plane";
    const auto w = static_cast<float>(width);
    const auto h = static_cast<float>(height);
    // The half-unit shift puts cell centres on whole coordinates: a width of 3 spans -0.5 to 2.5,
    // with centres at 0, 1 and 2.
    mesh->positions = {{-0.5f, 0.01f, -0.5f}, {-0.5f, 0.01f, h - 0.5f}, {w - 0.5f, 0.01f, h - 0.5f}, {w - 0.5f, 0.01f, -0.5f}};
    mesh->uvs = {{0.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}};
    mesh->indices = {0, 1, 2, 0, 2, 3};
    mesh->RecalculateNormals();
    mesh->MarkChanged();
    holder.mesh = std::move(mesh);
}

}  // namespace Taviq::Application::UI
