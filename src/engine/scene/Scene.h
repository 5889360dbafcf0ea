#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Ref.h"
#include "engine/scene/Object.h"

namespace Engine {

class World;

/// The post chain's mist below a height, as a scene's time of day sets it.
struct HeightFogSettings {
    bool enabled = true;
    float height = 5.0f;  ///< m, the mist's top
    float density = 5.0f;
    float startDistance = 0.0f;  ///< m from the camera before which there is none
    glm::vec4 colour{0.0f};      ///< alpha 0 takes the scene's fog colour
};

/// The post chain's distance haze, as a scene's time of day sets it. While it draws, it stands in for the scene's
/// own fog, so that the distance is never hazed twice.
struct StylizedFogSettings {
    bool enabled = true;
    float density = 0.01f;
    float spread = 0.0f;
};

/// Light and air of a scene; the renderer takes them from the active scene that has them.
struct SceneRenderSettings {
    glm::vec3 sunDirection{0.4f, -0.8f, 0.45f};  ///< towards which the sun shines
    glm::vec3 sunColour{1.0f, 0.95f, 0.85f};
    float sunIntensity = 1.2f;
    glm::vec3 skyColour{0.26f, 0.35f, 0.46f};  ///< the shade's light from the sky, on a face turned up
    /// The shade's light on a face turned straight up, where it differs from `skyColour`: the dusk's sky lights the
    /// fronts about the street more than a roof under its dark zenith. Upright faces keep `skyColour`'s share.
    std::optional<glm::vec3> overheadColour;
    glm::vec3 horizonColour{0.80f, 0.86f, 0.90f};
    glm::vec3 groundColour{0.16f, 0.15f, 0.14f};  ///< the shade's light from the ground, on a face turned down
    glm::vec3 fogColour{0.78f, 0.84f, 0.90f};
    float fogStart = 150.0f;  ///< m
    float fogEnd = 900.0f;    ///< m
    /// The most of a surface's colour the haze takes (0 to 1): below 1 the land round the town stays in the view
    /// as a tint of the haze however far off, and only the last stretch before a camera's far plane melts into it.
    float fogCeiling = 1.0f;
    float nightGlow = 0.0f;  ///< 0 by day, 1 at night: windows, lamps and headlights glow
    /// How much more the lit surfaces are brightened before the tone curve than by day, as an eye opens to the dusk:
    /// without it the shade of a dim hour sinks into the curve's dark end and reads black. The sky keeps its colours.
    float exposure = 1.0f;
    /// The post chain's fogs; none leaves each as its effect was made.
    std::optional<HeightFogSettings> heightFog;
    std::optional<StylizedFogSettings> stylizedFog;
    bool hasSettings = false;  ///< a scene without them leaves the light as it is

    /// The light that reaches a face with this unit normal in the shade, as the lit shaders add it up: an upright face
    /// takes half the sky's and half the ground's, and as it turns up more of the overhead light, as it turns down
    /// more of the ground's.
    [[nodiscard]] glm::vec3 AmbientAt(const glm::vec3& normal) const;
};

/// A set of root objects that are loaded and unloaded together. Scenes load additively; the world's persistent
/// scene holds what survives every unload (the root object, the services and the states).
class Scene final : public Trackable {
public:
    Scene(World& world, std::string name);
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    ~Scene() override;

    [[nodiscard]] const std::string& Name() const { return name; }
    [[nodiscard]] World& GetWorld() const { return *world; }

    /// A new root object; active unless said otherwise.
    Object& CreateObject(std::string objectName, bool active = true);
    [[nodiscard]] size_t RootCount() const { return roots.size(); }
    [[nodiscard]] Object& Root(size_t index) const { return *roots.at(index); }
    [[nodiscard]] Ref<Object> FindRoot(std::string_view rootName) const;

    /// A scene loaded in two phases exists before it is activated; until then its objects are not active in the
    /// hierarchy and get no callbacks.
    [[nodiscard]] bool IsActivated() const { return activated; }
    void Activate();

    SceneRenderSettings renderSettings;

private:
    friend class Object;
    friend class World;

    World* world;
    std::string name;
    std::vector<std::unique_ptr<Object>> roots;
    bool activated = true;
    bool unloading = false;
};

}  // namespace Engine
