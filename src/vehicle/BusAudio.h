#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "app/common/AudioUtility.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

namespace Engine {
class Object;
class RigidBody;
}  // namespace Engine

namespace Taviq::Kelvor {

class Bus;
class Transmission;
class TaviqVehicleCameraController;
class VehicleController;

/// What an event's start-event command started, written by the audio callback and read once a frame.
struct StartEventData {
    Engine::EventInstance StartedInstance;
    int Triggered = 0;  ///< 1 once an instance was recorded
};

/// Records the instance that an event's start-event command starts. Our audio system runs its callbacks on the main
/// thread, so the record needs no pinning; it lives as long as this object.
class AudioStartEventCallback {
public:
    explicit AudioStartEventCallback(const Engine::EventInstance& instance);
    [[nodiscard]] const StartEventData& Data() const { return *data; }
    /// Records `started` when the callback reports a start; returns whether it did.
    static bool HandleCallback(StartEventData& data, const Engine::EventInstance& started, const Engine::AudioCallback& callback);

private:
    std::shared_ptr<StartEventData> data = std::make_shared<StartEventData>();
};

/// The sound of the player's bus: the engine loop with its parameters, rattle and wind, a one-shot for every
/// cockpit control, the horn loop, the front-door snapshot, the radio and a sleeping passenger, and the drive
/// events' one-shots. While the game's time stands still it holds the bus, voice and traffic sound.
class BusAudio : public Engine::Component {
public:
    enum class ParamSource : int32_t { RPM = 0, Load = 1, Speed = 2, Headlight = 3 };

    // Event paths, set by the bus template.
    std::string UIButtonEvent = "event:/UI/Click";
    SoundInfo<ParamSource> VehicleSoundEvent;
    SoundInfoSoloParam RattleEvent{"event:/Bus/Rattle", "RPM", {}, {}};
    SoundInfoSoloParam WindEvent{"event:/Bus/Wind", "RPM", {}, {}};
    Engine::Ref<Engine::Object> dashboard;
    Engine::Ref<Engine::Object> engine;
    Engine::Ref<Engine::Object> ticketAudio;
    std::string DoorControlEvent = "event:/Bus/Door/Control";
    std::string DoorBackCloseEvent = "event:/Bus/Door/BackClose";
    std::string DoorBackOpenEvent = "event:/Bus/Door/BackOpen";
    std::string DoorFrontCloseEvent = "event:/Bus/Door/FrontClose";
    std::string DoorFrontOpenEvent = "event:/Bus/Door/FrontOpen";
    std::string BusSoundsBussPath = "bus:/FX/PlayerBus/Bus_Sounds";
    std::string VOBussPath = "bus:/VO";
    std::string NPVBussPath = "bus:/FX/AmbiPreSplit/NPV";
    std::string frontDoorSnapshot = "snapshot:/Bus/FrontDoor";
    std::string Ignition0Event = "event:/Bus/Ignition/0";
    std::string Ignition1Event = "event:/Bus/Ignition/1";
    std::string Ignition2Event = "event:/Bus/Ignition/2";
    std::string Ignition3Event = "event:/Bus/Ignition/3";
    std::string Ignition1BusSoundEvent = "event:/Bus/Ignition/Electrics";
    std::string Ignition2BusSoundEvent = "event:/Bus/Ignition/Crank";
    std::string IndicatorLeftEvent = "event:/Bus/Indicator/Left";
    std::string IndicatorOffEvent = "event:/Bus/Indicator/Off";
    std::string IndicatorRightEvent = "event:/Bus/Indicator/Right";
    std::string HeadlightHighEvent = "event:/Bus/Headlight/High";
    std::string HeadlightLowEvent = "event:/Bus/Headlight/Low";
    std::string HeadlightOffEvent = "event:/Bus/Headlight/Off";
    std::string HornOffControlEvent = "event:/Bus/Horn/ControlOff";
    std::string HornOnControlEvent = "event:/Bus/Horn/ControlOn";
    std::string HornSoundEvent = "event:/Bus/Horn";
    std::string WiperControlEvent = "event:/Bus/Wiper/Control";
    std::string SpeedLimiterEvent = "event:/Bus/Limiter";

    Engine::Ref<Bus> bus;
    Engine::Ref<VehicleController> vehicleController;
    Engine::Ref<Transmission> transmission;
    Engine::Ref<Engine::RigidBody> body;
    /// Unset unless something hands one in; then the instance it records becomes the engine loop.
    std::unique_ptr<AudioStartEventCallback> ignitionCallback;

    [[nodiscard]] Engine::Ref<Engine::Object> TicketTrans() const { return ticketAudio; }
    [[nodiscard]] const Engine::EventInstance& EngineLoop() const { return VehicleSoundEvent.instance; }
    [[nodiscard]] const Engine::EventInstance& HornLoop() const { return HornSoundInstance; }
    [[nodiscard]] const Engine::EventInstance& FrontDoorSnapshot() const { return frontDoorInstance; }
    [[nodiscard]] const Engine::EventInstance& RadioMusic() const { return RadioMusicSoundInstance; }
    [[nodiscard]] const Engine::EventInstance& SleepingPassenger() const { return SleepingPassengerSoundInstance; }

    void PlayDoorSound(int doorIndex, bool opened);
    void PlayIndicatorSound(int indicatorState);
    [[nodiscard]] static bool IndicatorIsPlaying(const Engine::EventInstance& instance);
    void PlayIgnitionSound(int ignitionState);
    void PlayWiperSound();
    void PlaySpeedLimiterSound();
    void UpdateHornSound(bool on);
    void PlayRadioMusicSound(const std::string& eventRef);
    void StopRadioMusicSound();
    void PlaySleepingPassengerSound(const std::string& eventRef);
    void StopSleepingPassengerSound();
    void PlayPassengerOneShotEvent(const std::string& eventRef);
    void PlayPassengerOneShotString(const std::string& eventPath);
    void PlayBugSound(const std::string& eventPath);

    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void PlayClick();
    void OneShotAt(const std::string& path, const Engine::Ref<Engine::Object>& where);
    void StartEngineLoop();
    void UpdateEngineParameters();
    void PauseBuses(bool paused);
    static void Replace(Engine::EventInstance& slot, const std::string& eventRef, const Engine::Ref<Engine::Object>& where);
    static void StopAndRelease(Engine::EventInstance& instance, bool allowFadeOut = true);

    Engine::EventInstance DoorFrontOpenInstance;
    Engine::EventInstance frontDoorInstance;
    Engine::EventInstance HornSoundInstance;
    Engine::EventInstance RadioMusicSoundInstance;
    Engine::EventInstance SleepingPassengerSoundInstance;
    float lastTimescale = 1.0f;
    int lastVehicleLightState = 0;
    bool subscribed = false;
};

/// Switches the perspective snapshot and the global "Perspective" between the first- and third-person views.
class CameraControllerAudio : public Engine::Component {
public:
    Engine::Ref<TaviqVehicleCameraController> VehicleCameraController;
    std::string perspectiveSnapshot = "snapshot:/Bus/Perspective";

    void SetPerspectiveSnapshot(const TaviqVehicleCameraController& rig);
    [[nodiscard]] const Engine::EventInstance& Snapshot() const { return perspectiveSnapshotInstance; }

    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    std::optional<int> paramID;
    Engine::EventInstance perspectiveSnapshotInstance;
};

/// Plays the wiper's sweep from the wiper animation's `PlayWindscreenWiperSound` event.
class WindscreenWiperAudio : public Engine::Component {
public:
    std::string WindscreenWiperString = "event:/Bus/Wiper/Sweep";
    Engine::Ref<Engine::Object> wiper;

    void PlayWindscreenWiperSound();
    /// Hears the wiper clip's event on this object.
    void Awake() override;
};

}  // namespace Taviq::Kelvor
