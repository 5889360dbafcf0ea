#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "kit/Image.h"

namespace Bake {

/// Where the preview camera stands.
struct PreviewView {
    glm::vec3 eye{8.0f, 2.0f, 10.0f};  ///< m, glTF axes
    glm::vec3 target{0.0f, 1.3f, 0.0f};
    float fieldOfView = 40.0f;  ///< degrees, vertical
};

struct PreviewSettings {
    int width = 960;
    int height = 540;
    int supersample = 2;
    bool night = false;         ///< dark sky; lamps and displays glow
    bool cullBackFaces = true;  ///< one-sided materials show holes where the winding is wrong
    bool transparent = false;   ///< no sky and no ground: a picture to put over something else (icons)
    int shadowSize = 2048;      ///< texels of the sun's shadow map
    /// How the paint is drawn: in the factory's colours; white, so that the picture holds its light and shade alone;
    /// or as a flat mask, red where the first colour goes and green the second, black elsewhere. The game
    /// repaints a picture in any colours from the three.
    enum class Paint { Factory, White, Mask } paint = Paint::Factory;
};

/// Moving parts posed before drawing, as the game would move them.
struct PreviewPose {
    bool openDoors = false;  ///< door leaves swung or slid open by their extras
    float steer = 0.0f;      ///< degrees, front wheels (positive turns left)
    float bend = 0.0f;       ///< degrees, an articulated bus's rear about its joint
    int lod = 0;             ///< which distance level to draw
    float distance = 0.0f;   ///< m: each node as an eye this far from the model draws it, by its levels' distances
    bool inside = false;     ///< each node as an eye inside the model draws it (see a node's `inside` extras)
};

/// A small software renderer for looking at what the bake made: it loads a glTF file as the game would (nodes,
/// materials, vertex colours, textures) and draws it lit by a low sun with shadows, over a ground plane.
class Preview {
public:
    /// Loads `model`; throws a BakeError naming the file when it cannot be read.
    explicit Preview(const std::filesystem::path& model, const PreviewPose& pose = {});
    ~Preview();
    Preview(const Preview&) = delete;
    Preview& operator=(const Preview&) = delete;

    [[nodiscard]] Image Render(const PreviewView& view, const PreviewSettings& settings) const;
    /// Standard views round a vehicle: "front", "rear", "back", "side", "top", "interior", "cockpit", "wheel".
    [[nodiscard]] PreviewView Named(const std::string& name) const;
    /// The view of a camera at the node `name`, looking along the node's +z as the game's cameras do; nothing when
    /// the model has no such node.
    [[nodiscard]] std::optional<PreviewView> FromNode(const std::string& name, float fieldOfView) const;
    /// Every triangle the file holds, the light its lamps throw on the ground (`ThrownLightCount`) included.
    [[nodiscard]] size_t TriangleCount() const;
    [[nodiscard]] size_t ThrownLightCount() const;
    /// The box round the model's own parts; the light its lamps throw on the ground lies outside it.
    [[nodiscard]] glm::vec3 BoundsMin() const;
    [[nodiscard]] glm::vec3 BoundsMax() const;

private:
    struct Scene;
    std::unique_ptr<Scene> scene;
};

}  // namespace Bake
