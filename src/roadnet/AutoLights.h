#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Random.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

namespace Engine {
class Light;
class Material;
class MaterialValues;
class MeshRenderer;
}  // namespace Engine

namespace Taviq::Kelvor {

class Environment;

/// The lamps of a scene object (a parked car's headlights, a street lamp): light sources under it, and bodies whose
/// "_FrontLights" glow with them. Dark until the scene's `AutoLightsManager` switches it; without a manager it stays
/// dark, and an object without light sources is never switched.
class AutoLights : public Engine::Component {
public:
    static constexpr const char* kFrontLights = "_FrontLights";

    /// The light sources below the object; collected when empty.
    std::vector<Engine::Ref<Engine::Light>> lights;
    Engine::Ref<Engine::MeshRenderer> singleBody;  ///< optional
    std::vector<Engine::Ref<Engine::MeshRenderer>> bodies;

    [[nodiscard]] bool LightsOn() const { return lightsOn; }
    void SetLightsOn(bool on);

protected:
    void Validate() override;
    void Start() override;
    void OnDestroy() override;

private:
    /// Each body's own values, so that one object's lamps leave its neighbours' alone.
    std::vector<Engine::MaterialValues*> materials;
    bool lightsOn = false;
};

/// Switches the scene's `AutoLights` on at night and off by day, one object a frame in random order, so that a town
/// lights up street by street, and the street lamps' glow with them. One per drive scene. Its span of the day is the
/// town's one rule for every light that is not the player's: the traffic's head lamps and the lit rooms follow it too.
class AutoLightsManager : public Engine::Component {
public:
    static constexpr const char* kEmissionToggle = "_EmissionToggle";
    /// 09:00 to 18:00, as a span of the time of day.
    static constexpr glm::vec2 kOffHours{0.375f, 0.75f};

    /// The span of the time of day (0 and 1 midnight, 0.5 noon) in which the lights are off, both ends included.
    glm::vec2 offHours = kOffHours;
    /// The street lamps' heads; shared by every cell, so one switch lights them all.
    std::shared_ptr<Engine::Material> streetLights;

    /// The manager of the loaded scenes; empty without one.
    [[nodiscard]] static Engine::Ref<AutoLightsManager> Instance();
    /// Whether the town's lights are on at time of day `t`: outside `offHours`.
    [[nodiscard]] static bool LightsOnAt(float t, glm::vec2 offHours) { return !(t >= offHours.x && t <= offHours.y); }
    [[nodiscard]] bool LightsOnAt(float t) const { return LightsOnAt(t, offHours); }
    /// Whether the town's lights are on now, by the environment's time of day; off without a manager or environment.
    [[nodiscard]] static bool TownLightsOn();
    /// Takes `lights` in, dark, to be switched on when it is night.
    void Register(AutoLights& lights);
    void TryFindEnviroment();
    [[nodiscard]] size_t LitCount() const { return withLightsOn.size(); }
    [[nodiscard]] size_t DarkCount() const { return withLightsOff.size(); }

    void Update() override;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    std::vector<Engine::Ref<AutoLights>> withLightsOn, withLightsOff;
    int64_t lastSearch = -1;  ///< the frame of the last search for the environment
    Engine::Ref<Environment> environment;
    Engine::Random random;
};

}  // namespace Taviq::Kelvor
