#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "app/IInitWithApplicationManager.h"
#include "engine/core/Ref.h"
#include "engine/ui/Sprite.h"
#include "framework/binding/BindList.h"
#include "framework/binding/TextBindings.h"
#include "framework/binding/ValueBindings.h"
#include "vehicle/Bus.h"
#include "vehicle/BusData.h"
#include "vehicle/VehicleCameraRig.h"

namespace Taviq::Kelvor {

class BusRoute;
class GameplayManager;
class GameStateManager;
class PassengerManager;
class SpeedCamera;
class SpeedCameraGameplay;
class StateDriveRoute;

/// A binding that listens to one event of the published player's bus: it moves to a bus published later the next
/// time it binds, never listens twice, and lets go of the bus when it is destroyed.
template <class Base>
class BusBinding : public Base {
public:
    /// The setter given for the published bus; a null bus is ignored.
    void SetBus(Bus* newBus) {
        if (newBus == nullptr || bus.Get() == newBus) {
            return;
        }
        if (bus) {
            Detach(*bus);
        }
        bus = Engine::Ref<Bus>(*newBus);
        Attach(*bus);
    }

protected:
    void BindData() override {}
    void Bindings() override {
        Base::Bindings();
        this->template BindExternal<Bus>([this](Bus* published) { SetBus(published); });
    }
    void OnDestroy() override {
        if (bus) {
            Detach(*bus);
        }
        Base::OnDestroy();
    }
    virtual void Attach(Bus& target) = 0;
    virtual void Detach(Bus& target) = 0;
    void Changed() { this->Evaluate(); }

    Engine::Ref<Bus> bus;
};

/// Bus bindings of one bus event, shown as a lamp (`BindActive`) or an animator flag (`BindAnimationBool`).
#define KELVOR_BUS_LAMP(Name, Base, Value, Event, ...)                               \
    class Name final : public BusBinding<Bindings::Base> {                           \
    protected:                                                                       \
        bool Value() override;                                                       \
        void Attach(Bus& target) override { target.Event.Add(*this, &Name::Heard); } \
        void Detach(Bus& target) override { target.Event.RemoveAll(*this); }         \
                                                                                     \
    private:                                                                         \
        void Heard(__VA_ARGS__) { Changed(); }                                       \
    }

/// Lit while any door of the bus is open.
KELVOR_BUS_LAMP(BindActive_BusDoorsOpen, BindActive, IsVisible, OnDoorStateChanged, int, bool);
KELVOR_BUS_LAMP(BindAnimationBool_BusDoorsOpen, BindAnimationBool, AnimationParameterValue, OnDoorStateChanged, int, bool);
/// Lit while the wipers run, at either speed.
KELVOR_BUS_LAMP(BindActive_BusWipers, BindActive, IsVisible, OnWiperSet);
KELVOR_BUS_LAMP(BindAnimationBool_BusWipers, BindAnimationBool, AnimationParameterValue, OnWiperSet);
/// Lit while the speed limiter is on.
KELVOR_BUS_LAMP(BindActive_SpeedLimiter, BindActive, IsVisible, OnSpeedLimiterSet);
KELVOR_BUS_LAMP(BindAnimationBool_SpeedLimiter, BindAnimationBool, AnimationParameterValue, OnSpeedLimiterSet);

/// Lit while the horn sounds: the flag of the bus's last horn event, so a press released within a frame (every
/// choice in the radial menu) goes out with its release.
class BindActive_BusHorn final : public BusBinding<Bindings::BindActive> {
protected:
    bool IsVisible() override { return bus && hornOn; }
    void Attach(Bus& target) override {
        hornOn = target.IsHornPressed();
        target.OnSoundHornChanged.Add(*this, &BindActive_BusHorn::OnSoundHornChanged);
    }
    void Detach(Bus& target) override { target.OnSoundHornChanged.RemoveAll(*this); }

private:
    void OnSoundHornChanged(bool on) {
        hornOn = on;
        Changed();
    }
    bool hornOn = false;
};

enum class IndicatorSide : int32_t { Left = 0, Right = 1, Hazards = 2 };

/// A left, right or hazard lamp. Left and right also light with the hazard lights unless `ignoreHazards`.
class BindActive_BusIndicator final : public BusBinding<Bindings::BindActive> {
public:
    IndicatorSide indicatorSide = IndicatorSide::Left;
    bool ignoreHazards = false;
    /// The lamp rule for a bus, which may be none.
    [[nodiscard]] static bool IsLit(const Bus* bus, IndicatorSide side, bool ignoreHazards);

protected:
    bool IsVisible() override { return IsLit(bus.Get(), indicatorSide, ignoreHazards); }
    void Attach(Bus& target) override { target.OnIndicatorSet.Add(*this, &BindActive_BusIndicator::OnIndicatorSet); }
    void Detach(Bus& target) override { target.OnIndicatorSet.RemoveAll(*this); }

private:
    void OnIndicatorSet(int) { Changed(); }
};

class BindAnimationBool_BusIndicator final : public BusBinding<Bindings::BindAnimationBool> {
public:
    IndicatorSide indicatorSide = IndicatorSide::Left;

protected:
    bool AnimationParameterValue() override { return BindActive_BusIndicator::IsLit(bus.Get(), indicatorSide, false); }
    void Attach(Bus& target) override { target.OnIndicatorSet.Add(*this, &BindAnimationBool_BusIndicator::OnIndicatorSet); }
    void Detach(Bus& target) override { target.OnIndicatorSet.RemoveAll(*this); }

private:
    void OnIndicatorSet(int) { Changed(); }
};

/// Lit while the headlights are at one of the stages listed.
class BindActive_BusLights final : public BusBinding<Bindings::BindActive> {
public:
    struct BusLightsEntry {
        Vehicle::VehicleLight lightState = Vehicle::VehicleLight::AllOff;
    };
    std::vector<BusLightsEntry> allowedLights;

protected:
    bool IsVisible() override;
    void Attach(Bus& target) override { target.OnLightStateSet.Add(*this, &BindActive_BusLights::OnLightStateSet); }
    void Detach(Bus& target) override { target.OnLightStateSet.RemoveAll(*this); }

private:
    void OnLightStateSet() { Changed(); }
};

/// Shown while the drive's camera is in its mode.
class BindActive_CameraMode final : public Bindings::BindActive {
public:
    TaviqVehicleCameraController::Mode CameraMode = TaviqVehicleCameraController::Mode::ThirdPerson;

protected:
    void BindData() override {}
    void Bindings() override;
    bool IsVisible() override;

private:
    Engine::Ref<TaviqVehicleCameraController> cameraController;
};

/// One entry of the stop list: the stop's catalogue identifier.
using StopID = std::string;

/// The route's stops, one entry each in route order. It joins the drive's modules to hear of every route.
class BindList_HUD_BusStops final : public Bindings::BindList<StopID>, public IGameplay {
public:
    void HandleGameplayEvent(GameplayEvent gameplayEvent, Engine::Ref<Bus> bus, std::shared_ptr<BusRoute> route) override;

protected:
    void Bindings() override;
    std::vector<StopID> List() override;
    void InitInstance(Engine::Object& instance, const StopID& item) override;

private:
    std::shared_ptr<BusRoute> route;
};

/// A stop-list entry's mark: its stop is the current one, or it was served.
class BindActive_BusStop_IsCurrentStop final : public Bindings::BindActive {
protected:
    void BindData() override;
    void Bindings() override;
    bool IsVisible() override;

private:
    StopID stop;
    std::shared_ptr<BusRoute> route;
};

class BindActive_BusStop_WasServed final : public Bindings::BindActive {
protected:
    void BindData() override;
    void Bindings() override;
    bool IsVisible() override;

private:
    StopID stop;
    std::shared_ptr<BusRoute> route;
};

/// The name of the stop the bus drives to. It joins the drive's modules to hear the route of each drive.
class BindText_HUD_NextBusStop_Name final : public Bindings::BindTMPText, public IGameplay {
public:
    void HandleGameplayEvent(GameplayEvent gameplayEvent, Engine::Ref<Bus> bus, std::shared_ptr<BusRoute> route) override;
    void Update() override;

protected:
    void BindData() override {}
    void Bindings() override;
    std::string LocalizedText() override;

private:
    std::shared_ptr<BusRoute> route;
    bool named = false;
};

/// "3/7": the stop being driven to and the number of stops, never more than the number of stops.
class BindText_HUD_RemainingBusStops final : public Bindings::BindTMPText {
public:
    /// The text for a route; empty for none.
    [[nodiscard]] static std::string TextFor(const BusRoute* route);
    void Update() override;

protected:
    void BindData() override {}
    void Bindings() override;
    std::string LocalizedText() override { return TextFor(route.get()); }

private:
    void Follow(const std::shared_ptr<BusRoute>& now);
    StateDriveRoute* state = nullptr;  // states live as long as the state manager
    std::shared_ptr<BusRoute> route;
};

/// The passengers on board.
class BindText_HUD_PassengerCount final : public Bindings::BindTMPText {
protected:
    void BindData() override {}
    void Bindings() override;
    std::string LocalizedText() override;

private:
    PassengerManager* passengers = nullptr;
};

/// Shown while a passenger's line is being spoken.
class BindActive_HUD_IsBarkPlaying final : public Bindings::BindActive {
public:
    void Update() override { ForceEvaluate(); }

protected:
    void BindData() override {}
    bool IsVisible() override;
};

/// The subtitle of the passenger's line being spoken.
class BindText_HUD_BarkSubtitle final : public Bindings::BindTMPText {
public:
    void Update() override { ForceEvaluate(); }

protected:
    void BindData() override {}
    std::string LocalizedText() override;
};

/// The speed-limit sign of the road under the player's bus.
class BindImage_HUD_SpeedLimit final : public Bindings::BindImage {
public:
    struct SpeedLimitSpriteDefinition {
        float SpeedLimitKPH = 0.0f;
        Engine::Sprite Sprite;
    };
    std::vector<SpeedLimitSpriteDefinition> speedLimitDefinitions;  ///< by rising limit, at least one

    /// The entry shown for a limit: the first whose successor is more than 1 km/h above it, else the last.
    [[nodiscard]] static int ChooseSign(const std::vector<float>& limits, float kph);
    void Update() override;

protected:
    void BindData() override {}
    void Bindings() override;
    std::optional<Engine::Sprite> Sprite() override;

private:
    StateDriveRoute* state = nullptr;
    float currentSpeedLimitKph = 0.0f;
    float lastSpeedLimitKph = 0.0f;
};

/// The on-screen wheel's face for the model being driven: a double-decker's differs from an electric bus's.
class BindImage_HUD_SteeringWheel final : public Bindings::BindImage {
public:
    struct SteeringWheelForBus {
        BusID BusId = BusID::None;
        std::optional<Engine::Sprite> SteeringWheelSprite;
    };
    std::vector<SteeringWheelForBus> steeringWheels;
    std::optional<Engine::Sprite> fallbackSprite;

    /// The face of the first entry for `bus`; the fallback when there is none or its face is empty.
    [[nodiscard]] static std::optional<Engine::Sprite> ChooseWheel(const std::vector<SteeringWheelForBus>& wheels, BusID bus,
                                                                   const std::optional<Engine::Sprite>& fallback);

protected:
    void BindData() override {}
    void Bindings() override;
    std::optional<Engine::Sprite> Sprite() override;

private:
    StateDriveRoute* state = nullptr;
    BusID currentBusId = BusID::None;
};

/// The flash of a speed camera that caught the bus: `anim`, an object that plays its flash each time it is switched
/// on (an `EnableFadeOut` image), is played again at every flash. Passes without a flash show nothing.
class Bind_SpeedCameraGameplay_Flash final : public Bindings::BindBase {
public:
    Engine::Ref<Engine::Object> anim;

    Bind_SpeedCameraGameplay_Flash() : BindBase(UpdatePass::Content) {}
    /// Plays the flash for a report of the speed check.
    void OnSpeeding(SpeedCamera& camera, bool speeding);

protected:
    void BindData() override {}
    void Bindings() override;
    bool BindingUpdate() override { return false; }
    void OnDestroy() override;

private:
    Engine::Ref<SpeedCameraGameplay> module;  // subscribed to once, for the screen's whole life
};

/// The screen's fade while the bus is put back on the road: from `colourTransparent` to `colourSolid` with the reset
/// handler's fade.
class BindColor_BusResetHandler_FadeValue final : public Bindings::BindImageColor {
public:
    glm::vec4 colourTransparent{0.0f, 0.0f, 0.0f, 0.0f};
    glm::vec4 colourSolid{0.0f, 0.0f, 0.0f, 1.0f};
    [[nodiscard]] static glm::vec4 Mix(glm::vec4 transparent, glm::vec4 solid, float fade);
    void Update() override;

protected:
    void BindData() override;
    glm::vec4 Color() override;

private:
    Engine::Ref<StateDriveRoute> state;
    float shown = -1.0f;
};

/// A fixed text of the string tables, in the running language.
class BindText_DriveScreen_Key final : public Bindings::BindTMPTextLocalized {
public:
    std::string key;

protected:
    void BindData() override {}
    std::string LocalizedKey() override { return key; }
};

/// Shown while the bus drives within `kphBelowSpeedLimit` of the road's limit, or above it.
class BindActive_HUD_NearSpeedLimit final : public Bindings::BindActive {
public:
    float kphBelowSpeedLimit = 3.0f;
    [[nodiscard]] static bool IsNear(float speedKph, float limitKph, float below) { return speedKph > limitKph - below; }
    void Update() override { Evaluate(); }

protected:
    void BindData() override {}
    void Bindings() override;
    bool IsVisible() override;

private:
    StateDriveRoute* state = nullptr;
};

}  // namespace Taviq::Kelvor
