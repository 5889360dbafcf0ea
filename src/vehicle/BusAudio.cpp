/*
 * Plays the bus's sounds and the sound changes that go with the camera view and the wipers.
 * BusAudio subscribes to the bus's events in Start for one-shots, the horn and the engine loop,
 * while Update feeds live values to the running loops and watches the time scale and the lights.
 * Long-lived sounds sit in instance members that OnDestroy stops and releases.
 * CameraControllerAudio switches a snapshot and a global parameter with the camera mode, and
 * WindscreenWiperAudio answers a message. Without an audio system these paths make no sound.
 */
#include "vehicle/BusAudio.h"

#include <map>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/Object.h"
#include "vehicle/Bus.h"
#include "vehicle/Transmission.h"
#include "vehicle/VehicleCameraRig.h"
#include "vehicle/VehicleController.h"

namespace Taviq::Kelvor {

namespace {

// Callers check Silent() first, since this asks for a current audio system.
Engine::AudioSystem& Audio() { return Engine::AudioSystem::Current(); }
/// Without an audio system (a test of the bus alone) the bus is silent.
bool Silent() { return !Engine::AudioSystem::HasCurrent(); }

bool IsPlayingOrStarting(const Engine::EventInstance& instance) {
    const auto state = instance.State();
    return state == Engine::PlaybackState::Playing || state == Engine::PlaybackState::Starting;
}

}  // namespace

// AudioStartEventCallback

AudioStartEventCallback::AudioStartEventCallback(const Engine::EventInstance& instance) {
    // The callback holds the record weakly and does not capture this object. It may thus fire
    // after the owner is gone: lock() then gives null and the call does nothing.
    instance.SetCallback(
        [weak = std::weak_ptr<StartEventData>(data)](Engine::EventInstance started, const Engine::AudioCallback& callback) {
            if (auto record = weak.lock()) {
                HandleCallback(*record, started, callback);
            }
        });
}

// Fills the record only for a Started callback with a valid instance; anything else returns false
// and leaves the record as it was.
bool AudioStartEventCallback::HandleCallback(StartEventData& data, const Engine::EventInstance& started,
                                             const Engine::AudioCallback& callback) {
    if (callback.kind != Engine::AudioCallback::Kind::Started || !started.IsValid()) {
        return false;
    }
    data.Triggered = 1;
    data.StartedInstance = started;
    return true;
}

// BusAudio

void BusAudio::Start() {
    if (Silent()) {
        return;
    }
    if (bus) {
        bus->OnIndicatorSet.Add(*this, &BusAudio::PlayIndicatorSound);
        bus->OnIgnitionSet.Add(*this, &BusAudio::PlayIgnitionSound);
        bus->OnDoorStateChanged.Add(*this, &BusAudio::PlayDoorSound);
        bus->OnSoundHornChanged.Add(*this, &BusAudio::UpdateHornSound);
        bus->OnSpeedLimiterSet.Add(*this, &BusAudio::PlaySpeedLimiterSound);
        bus->OnWiperSet.Add(*this, &BusAudio::PlayWiperSound);
        // Tells OnDestroy that there are handlers to remove; it stays unset when Start returned
        // early or had no bus.
        subscribed = true;
        // The light state the bus starts in is no change: it makes no click.
        lastVehicleLightState = static_cast<int>(bus->VehicleLightState());
    }
    if (engine) {
        AudioUtility::Start(RattleEvent, *engine);
    } else {
        AudioUtility::Start(RattleEvent);
    }
    if (dashboard) {
        AudioUtility::Start(WindEvent, *dashboard);
    } else {
        AudioUtility::Start(WindEvent);
    }
    // Created but not started: PlayDoorSound starts and stops this one instance as doors move.
    frontDoorInstance = Audio().CreateInstance(frontDoorSnapshot);
    // Update compares against this, so only a later change of time scale touches the mixer buses.
    lastTimescale = Engine::Time::Scale();
}

void BusAudio::Update() {
    if (Silent()) {
        return;
    }
    if (VehicleSoundEvent.instance.IsValid()) {
        UpdateEngineParameters();
    }
    const float rpm = transmission ? transmission->SimulatedEngineRpm() : 0.0f;
    // Both loops are driven by engine speed, which counts as 0 without a transmission.
    AudioUtility::SetParameter(RattleEvent, rpm);
    AudioUtility::SetParameter(WindEvent, rpm);

    const float timescale = Engine::Time::Scale();
    // Acts on changes only. Going from 1 to 0 pauses the mixer buses and from 0 to 1 resumes them;
    // slow motion is not a pause, as only exactly 0 counts.
    if (timescale != lastTimescale) {
        PauseBuses(timescale == 0.0f);
        Engine::Log::Info("Bus_Sounds, VO, NPV PAUSE set to {}", timescale == 0.0f ? "true" : "false");
    }
    if (ignitionCallback && ignitionCallback->Data().Triggered > 0) {
        VehicleSoundEvent.instance = ignitionCallback->Data().StartedInstance;
        if (engine) {
            VehicleSoundEvent.instance.AttachTo(*engine);
        }
        ignitionCallback.reset();
    }
    if (bus) {
        const int lights = static_cast<int>(bus->VehicleLightState());
        if (lights != lastVehicleLightState) {
            // State 2 is high beam, 0 is off and any other state plays the low beam sound.
            OneShotAt(lights == 2 ? HeadlightHighEvent : lights == 0 ? HeadlightOffEvent : HeadlightLowEvent, dashboard);
            lastVehicleLightState = lights;
            PlayClick();
        }
    }
    lastTimescale = timescale;
}

void BusAudio::UpdateEngineParameters() {
    // StartEngineLoop clears the resolved list, so the parameters are looked up here on the first
    // update with a valid instance. If the list stays empty, the next frame tries again.
    if (VehicleSoundEvent.validParams.empty() && !VehicleSoundEvent.Params.empty()) {
        AudioUtility::ResolveParameter(VehicleSoundEvent);
    }
    // The vehicle controller's speed comes first, then the bus's forward speed, then 0.
    const float speed = vehicleController ? vehicleController->Speed() : bus ? bus->GetForwardSpeed() : 0.0f;
    // Values are keyed by source, so an event's parameters can pick what they follow. Speed is
    // sent in km/h: 10 m/s becomes 36. Load is sent as a constant 0.
    const std::map<ParamSource, float> values = {
        {ParamSource::RPM, transmission ? transmission->SimulatedEngineRpm() : 0.0f},
        {ParamSource::Load, 0.0f},
        {ParamSource::Speed, speed * 3.6f},
        {ParamSource::Headlight, bus ? static_cast<float>(bus->VehicleLightState()) : 0.0f},
    };
    AudioUtility::SetParameter(VehicleSoundEvent, values);
}

void BusAudio::OnDestroy() {
    // Everything this bus started stops with it: nothing may play on without an owner.
    StopAndRelease(VehicleSoundEvent.instance, false);
    StopAndRelease(frontDoorInstance);
    StopAndRelease(RattleEvent.instance, false);
    StopAndRelease(WindEvent.instance, false);
    StopAndRelease(HornSoundInstance, false);
    StopAndRelease(RadioMusicSoundInstance, false);
    StopAndRelease(SleepingPassengerSoundInstance, false);
    // Mirrors the list in Start: a handler added there needs its removal here, or the bus would
    // keep calling a destroyed component.
    if (subscribed && bus) {
        bus->OnIndicatorSet.Remove(*this, &BusAudio::PlayIndicatorSound);
        bus->OnIgnitionSet.Remove(*this, &BusAudio::PlayIgnitionSound);
        bus->OnDoorStateChanged.Remove(*this, &BusAudio::PlayDoorSound);
        bus->OnSoundHornChanged.Remove(*this, &BusAudio::UpdateHornSound);
        bus->OnSpeedLimiterSet.Remove(*this, &BusAudio::PlaySpeedLimiterSound);
        bus->OnWiperSet.Remove(*this, &BusAudio::PlayWiperSound);
    }
    subscribed = false;
    // The pause sits on mixer buses that outlive this component. Without this, a bus destroyed
    // while the game is paused would leave them paused, with no later Update of its own to resume
    // them.
    PauseBuses(false);
}

void BusAudio::PauseBuses(bool paused) {
    if (Silent()) {
        return;
    }
    for (const auto* path : {&BusSoundsBussPath, &VOBussPath, &NPVBussPath}) {
        // Each path is looked up anew, and one that finds no mixer bus is skipped.
        if (auto found = Audio().FindBus(*path)) {
            found->SetPaused(paused);
        }
    }
}

void BusAudio::PlayClick() {
    if (!Silent()) {
        Audio().PlayOneShot(UIButtonEvent);
    }
}

// The common way out for one-shots: with an object the sound is attached to it, without one it
// plays unattached. The Silent check here covers callers that make none of their own.
void BusAudio::OneShotAt(const std::string& path, const Engine::Ref<Engine::Object>& where) {
    if (Silent()) {
        return;
    }
    if (where) {
        Audio().PlayOneShotAttached(path, *where);
    } else {
        Audio().PlayOneShot(path);
    }
}

void BusAudio::PlayDoorSound(int doorIndex, bool opened) {
    if (Silent()) {
        return;
    }
    // The snapshot starts only from Stopped and stops only while playing or starting, so a second
    // door opening does not restart it.
    const bool snapshotStopped = frontDoorInstance.State() == Engine::PlaybackState::Stopped;
    if (opened && snapshotStopped) {
        frontDoorInstance.Start();
        Engine::Log::Debug("Front door was stopped, snapshot turned on");
    } else if (!opened && IsPlayingOrStarting(frontDoorInstance)) {
        frontDoorInstance.Stop(true);
        Engine::Log::Debug("Front door was playing, snapshot turned off");
    }
    Engine::CallLogged("BusAudio::PlayDoorSound", [&] {
        // Index 0 uses the front door sounds; every other index shares the back door pair.
        const std::string& path =
            doorIndex == 0 ? (opened ? DoorFrontOpenEvent : DoorFrontCloseEvent) : (opened ? DoorBackOpenEvent : DoorBackCloseEvent);
        DoorFrontOpenInstance = Audio().CreateInstance(path);
        DoorFrontOpenInstance.Start();
        if (bus) {
            if (auto door = bus->GetDoorTransform(doorIndex)) {
                DoorFrontOpenInstance.AttachTo(*door);
            }
        }
        // The handle is given up only after Start and AttachTo have used it.
        DoorFrontOpenInstance.Release();
        OneShotAt(DoorControlEvent, dashboard);
        PlayClick();
    });
}

// 1 is right, -1 is left and anything else plays the off sound, the same signs the dashboard's
// indicator lamps use.
void BusAudio::PlayIndicatorSound(int indicatorState) {
    OneShotAt(indicatorState == 1 ? IndicatorRightEvent : indicatorState == -1 ? IndicatorLeftEvent : IndicatorOffEvent, dashboard);
    PlayClick();
}

// Broader than IsPlayingOrStarting: every state except Stopped counts.
bool BusAudio::IndicatorIsPlaying(const Engine::EventInstance& instance) { return instance.State() != Engine::PlaybackState::Stopped; }

void BusAudio::StartEngineLoop() {
    if (Silent()) {
        return;
    }
    // Resolved parameters belong to the previous loop. Clearing both lists makes
    // UpdateEngineParameters resolve them again for the new instance.
    VehicleSoundEvent.validParams.clear();
    VehicleSoundEvent.validParamIds.clear();
    if (VehicleSoundEvent.SoundRef.empty()) {
        Engine::Log::Error("Event Reference for {} has not been assigned!", "VehicleSoundEvent");
        return;
    }
    if (engine) {
        AudioUtility::Start(VehicleSoundEvent, *engine);
    } else {
        AudioUtility::Start(VehicleSoundEvent);
    }
}

// Works in two stages. The switch picks the sounds and starts or stops the engine loop; the second
// stage plays the chosen one-shots, but only while the engine is not running. States without a
// case of their own keep the Ignition1 pair set here.
void BusAudio::PlayIgnitionSound(int ignitionState) {
    const std::string* keyEvent = &Ignition1Event;
    const std::string* busSoundEvent = &Ignition1BusSoundEvent;
    try {
        switch (ignitionState) {
            case 0:
                VehicleSoundEvent.instance.Stop(true);
                keyEvent = &Ignition0Event;
                OneShotAt(*keyEvent, dashboard);
                break;
            case 2:
                keyEvent = &Ignition2Event;
                busSoundEvent = &Ignition2BusSoundEvent;
                break;
            case 3:
                // Chosen before the loop is started, so if StartEngineLoop throws, the key sound
                // for this state is still the one played below.
                keyEvent = &Ignition3Event;
                // The engine loop stands in for the bus sound in this state, so no separate
                // one-shot is wanted; the null is tested before use below.
                busSoundEvent = nullptr;
                StartEngineLoop();
                break;
            default:
                break;
        }
    } catch (const std::exception& error) {
        Engine::Log::Error("Bus ignition sound: {}", error.what());
    }
    // This comes after the switch, so the engine loop has already been started or stopped when the
    // one-shots are skipped.
    if (bus && bus->IsEngineRunning()) {
        return;
    }
    Engine::CallLogged("BusAudio::PlayIgnitionSound", [&] {
        OneShotAt(*keyEvent, dashboard);
        PlayClick();
        if (busSoundEvent != nullptr && !busSoundEvent->empty()) {
            OneShotAt(*busSoundEvent, engine);
        }
    });
}

void BusAudio::PlayWiperSound() {
    OneShotAt(WiperControlEvent, dashboard);
    PlayClick();
}

void BusAudio::PlaySpeedLimiterSound() {
    OneShotAt(SpeedLimiterEvent, dashboard);
    PlayClick();
}

void BusAudio::UpdateHornSound(bool on) {
    if (Silent()) {
        return;
    }
    if (on) {
        // A valid instance means the horn is already sounding. Repeated "on" events therefore
        // neither stack a second horn nor lose the handle needed to stop the first.
        if (HornSoundInstance.IsValid()) {
            return;
        }
        HornSoundInstance = Audio().CreateInstance(HornSoundEvent);
        HornSoundInstance.Start();
        if (dashboard) {
            HornSoundInstance.AttachTo(*dashboard);
        }
        OneShotAt(HornOnControlEvent, dashboard);
        return;
    }
    // Also empties the slot, which is what lets the next "on" event create a new horn.
    StopAndRelease(HornSoundInstance);
    OneShotAt(HornOffControlEvent, dashboard);
}

// Gives a slot one sound at a time: the old one is stopped and released before its handle is
// overwritten, as nothing could stop it afterwards. The new one stays in the slot until it is
// replaced, stopped or ended by OnDestroy.
void BusAudio::Replace(Engine::EventInstance& slot, const std::string& eventRef, const Engine::Ref<Engine::Object>& where) {
    if (Silent()) {
        return;
    }
    StopAndRelease(slot);
    slot = Audio().CreateInstance(eventRef);
    slot.Start();
    if (where) {
        slot.AttachTo(*where);
    }
}

// Accepts an empty slot, so callers need not check. Stop comes before Release because the handle
// is still needed for it, and the slot is then reset so that a later call does nothing more.
void BusAudio::StopAndRelease(Engine::EventInstance& instance, bool allowFadeOut) {
    if (instance.IsValid()) {
        instance.Stop(allowFadeOut);
        instance.Release();
    }
    instance = {};
}

void BusAudio::PlayRadioMusicSound(const std::string& eventRef) { Replace(RadioMusicSoundInstance, eventRef, dashboard); }

void BusAudio::StopRadioMusicSound() { StopAndRelease(RadioMusicSoundInstance); }

void BusAudio::PlaySleepingPassengerSound(const std::string& eventRef) { Replace(SleepingPassengerSoundInstance, eventRef, engine); }

void BusAudio::StopSleepingPassengerSound() { StopAndRelease(SleepingPassengerSoundInstance); }

void BusAudio::PlayPassengerOneShotEvent(const std::string& eventRef) {
    // An empty reference means no sound and is dropped here; PlayPassengerOneShotString passes its
    // path on unchecked.
    if (!eventRef.empty()) {
        OneShotAt(eventRef, engine);
    }
}

void BusAudio::PlayPassengerOneShotString(const std::string& eventPath) { OneShotAt(eventPath, engine); }

void BusAudio::PlayBugSound(const std::string& eventPath) { OneShotAt(eventPath, dashboard); }

// CameraControllerAudio

namespace {
constexpr std::string_view perspectiveParameter = "Perspective";
}

void CameraControllerAudio::Start() {
    if (Silent()) {
        return;
    }
    perspectiveSnapshotInstance = Audio().CreateInstance(perspectiveSnapshot);
    paramID = Audio().FindGlobalParameter(perspectiveParameter);
    // The id is found once and kept. If the parameter does not exist, the snapshot still works and
    // only the parameter writes are skipped.
    if (paramID) {
        // Start matches the third person state: parameter 0 and a snapshot that is created but not
        // yet started.
        Audio().SetGlobalParameter(*paramID, 0.0f);
    }
}

void CameraControllerAudio::Update() {
    if (VehicleCameraController) {
        SetPerspectiveSnapshot(*VehicleCameraController);
    }
}

// Called every frame, it acts only when the camera mode and the snapshot disagree. First person
// with the snapshot silent starts it and sets the parameter to 1; third person with it playing
// fades it out and sets 0. Any other mode changes nothing.
void CameraControllerAudio::SetPerspectiveSnapshot(const TaviqVehicleCameraController& rig) {
    if (Silent()) {
        return;
    }
    const bool playing = IsPlayingOrStarting(perspectiveSnapshotInstance);
    if (rig.CurrentMode() == TaviqVehicleCameraMode::ThirdPerson && playing) {
        perspectiveSnapshotInstance.Stop(true);
        if (paramID) {
            Audio().SetGlobalParameter(*paramID, 0.0f);
        }
    } else if (rig.CurrentMode() == TaviqVehicleCameraMode::FirstPerson && !playing) {
        perspectiveSnapshotInstance.Start();
        if (paramID) {
            Audio().SetGlobalParameter(*paramID, 1.0f);
        }
    }
}

void CameraControllerAudio::OnDestroy() {
    if (Silent()) {
        return;
    }
    if (paramID) {
        // The parameter is global and outlives this component, so it is put back to its third
        // person value.
        Audio().SetGlobalParameter(*paramID, 0.0f);
    }
    if (perspectiveSnapshotInstance.IsValid()) {
        perspectiveSnapshotInstance.Stop(true);
        perspectiveSnapshotInstance.Release();
    }
}

// WindscreenWiperAudio

void WindscreenWiperAudio::Awake() {
    // The message's payload is ignored; its arrival alone triggers the sound.
    OnMessage("PlayWindscreenWiperSound", [this](const std::any&) { PlayWindscreenWiperSound(); });
}

void WindscreenWiperAudio::PlayWindscreenWiperSound() {
    if (Silent()) {
        return;
    }
    // Attached to the wiper the sound moves with it; without one it still plays, unattached.
    if (wiper) {
        Audio().PlayOneShotAttached(WindscreenWiperString, *wiper);
    } else {
        Audio().PlayOneShot(WindscreenWiperString);
    }
}

}  // namespace Taviq::Kelvor
