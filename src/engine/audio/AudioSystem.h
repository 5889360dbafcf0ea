#pragma once

#include <any>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/audio/AudioBank.h"
#include "engine/core/Random.h"
#include "engine/core/Ref.h"
#include "engine/core/Task.h"

namespace Engine {

class Object;
class World;
class AudioSystem;
struct AudioStreamReader;

enum class PlaybackState { Playing, Sustaining, Stopped, Starting, Stopping };

/// What an instance tells its callback, always on the main thread, in the audio update after it happened.
struct AudioCallback {
    enum class Kind { Started, SoundPlayed, SoundStopped, Stopped, Destroyed };
    Kind kind = Kind::Started;
    std::string sound;  ///< the sound's name, for `SoundPlayed` and `SoundStopped`
};

/// A handle on one playing (or ready) event. It is a plain value: copies name the same instance. Every operation
/// on an instance that is gone, or was never made, is harmless and answers as a stopped one.
class EventInstance {
public:
    EventInstance() = default;

    /// The instance exists: it was made and has not yet been destroyed (released and stopped).
    [[nodiscard]] bool IsValid() const;
    [[nodiscard]] uint32_t Handle() const { return id; }
    [[nodiscard]] std::string Path() const;

    /// Plays from the start; the instance is "playing" as soon as this returns.
    void Start() const;
    /// Fades out over the event's fade time, or stops at once.
    void Stop(bool allowFadeOut = true) const;
    /// Destroys the instance once it has stopped; a playing sound plays on to its end.
    void Release() const;
    [[nodiscard]] PlaybackState State() const;

    /// By name, clamped to the parameter's range; false when the event has no such parameter.
    bool SetParameter(std::string_view name, float value) const;
    /// By label, for labelled parameters; false for an unknown parameter or label.
    bool SetParameterByLabel(std::string_view name, std::string_view label) const;
    /// The index of a parameter, to set it each frame without a look-up.
    [[nodiscard]] std::optional<int> FindParameter(std::string_view name) const;
    /// By the index that `FindParameter` gave.
    bool SetParameter(int id, float value) const;
    bool SetParameterByLabel(int id, std::string_view label) const;
    /// Several parameters by index at once.
    void SetParameters(std::span<const int> ids, std::span<const float> values) const;
    [[nodiscard]] std::optional<float> Parameter(std::string_view name) const;

    /// Follows the object's position (and moves with its velocity) until the object is gone; then it stays put.
    void AttachTo(Object& object) const;
    /// Places an unattached instance. Metres, engine axes.
    void SetPosition(const glm::vec3& position) const;

    /// For an event that plays a sound from the tables: the key of its sound. False when no loaded bank has it;
    /// the instance then plays silently.
    bool SetTableSound(std::string_view key) const;

    void SetCallback(std::function<void(EventInstance, const AudioCallback&)> callback) const;
    void SetUserData(std::any data) const;
    [[nodiscard]] std::any UserData() const;

    bool operator==(const EventInstance&) const = default;

private:
    friend class AudioSystem;
    explicit EventInstance(uint32_t id) : id(id) {}
    uint32_t id = 0;
};

/// A mixer bus by path ("bus:/", "bus:/FX", "bus:/FX/PlayerBus"). Volumes multiply down the tree and read back as
/// they were set. Harmless when the audio system is gone.
class AudioBus {
public:
    AudioBus() = default;
    [[nodiscard]] const std::string& Path() const { return path; }
    [[nodiscard]] bool IsValid() const;

    void SetVolume(float volume) const;  ///< 0 and up; 1 is as mixed
    [[nodiscard]] float Volume() const;
    void SetMuted(bool muted) const;
    [[nodiscard]] bool Muted() const;
    /// Holds every sound below it where it is, until un-paused.
    void SetPaused(bool paused) const;
    [[nodiscard]] bool Paused() const;

private:
    friend class AudioSystem;
    explicit AudioBus(std::string path) : path(std::move(path)) {}
    std::string path;
};

/// The game's sound: banks of events described by JSON, instances of them with parameters, global parameters,
/// snapshots, keyed sound tables, a bus tree and a listener. It runs on OpenAL; without a sound card it runs the
/// same, silently, keeping time itself. One system is current at a time; the host makes it, tests make their own.
class AudioSystem {
public:
    struct Options {
        /// Renders into memory through `RenderLoopback` instead of playing, for tests.
        bool loopback = false;
        int sampleRate = 48000;  ///< Hz, of the loopback rendering
        /// Makes no device at all, as on a machine without a sound card. Sounds then end by the frame clock alone,
        /// which keeps a run on a virtual clock repeatable.
        bool silent = false;
    };

    AudioSystem();
    explicit AudioSystem(Options options);
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;
    ~AudioSystem();

    [[nodiscard]] static AudioSystem& Current();
    [[nodiscard]] static bool HasCurrent();

    /// Updates in every frame of `world`, after its late updates, until this system is gone; returns the world's
    /// system id.
    int Attach(World& world);
    /// Follows attached objects and the listener, ends finished sounds, fades, and runs the callbacks.
    void Update(float realDelta);

    /// A device was opened; false means everything works, silently.
    [[nodiscard]] bool HasDevice() const;

    // Banks.
    /// Reads and loads a bank; a fault (the description, or a sound file that cannot be read) is logged as an
    /// error that names the file, and the bank is not loaded.
    bool LoadBank(const std::filesystem::path& file);
    bool LoadBank(std::string_view json, const std::filesystem::path& folder, std::string_view source);
    /// The same, read and decoded on a worker thread; the bank joins on the main thread, in the frame's step of task
    /// continuations, and the task then ends with whether it loaded.
    Task<bool> LoadBankAsync(std::filesystem::path file);
    /// Playing instances of its events play on.
    void UnloadBank(std::string_view name);
    [[nodiscard]] bool IsBankLoaded(std::string_view name) const;
    [[nodiscard]] bool HasEvent(std::string_view path) const;

    // Events.
    /// An instance, ready to start; an invalid one (and a logged error) when no loaded bank has the path.
    EventInstance CreateInstance(std::string_view path);
    /// Plays the event once at a place, or following an object.
    void PlayOneShot(std::string_view path, const glm::vec3& position = glm::vec3(0.0f));
    void PlayOneShotAttached(std::string_view path, Object& object);
    [[nodiscard]] size_t InstanceCount() const { return instances.size(); }
    /// The event path of every instance that exists, oldest first: what is sounding or about to.
    [[nodiscard]] std::vector<std::string> InstancePaths() const;

    // Global parameters.
    [[nodiscard]] std::optional<int> FindGlobalParameter(std::string_view name) const;
    bool SetGlobalParameter(std::string_view name, float value);
    /// By the index that `FindGlobalParameter` gave.
    bool SetGlobalParameter(int id, float value);
    bool SetGlobalParameterByLabel(std::string_view name, std::string_view label);
    [[nodiscard]] std::optional<float> GlobalParameter(std::string_view name) const;

    // Buses.
    /// Empty for a path that no loaded bank and none of the standard buses has.
    [[nodiscard]] std::optional<AudioBus> FindBus(std::string_view path) const;

    /// The ear: follows the object's position and facing.
    void SetListener(Object& object);
    /// Metres and engine axes.
    void SetListenerPose(const glm::vec3& position, const glm::vec3& forward, const glm::vec3& up);

    /// Renders `frames` frames of interleaved stereo floats (left, right) from a loopback system.
    void RenderLoopback(std::span<float> interleaved);

private:
    friend class EventInstance;
    friend class AudioBus;

    struct Instance;
    struct Voice;
    struct Bus {
        std::string path;
        std::string parent;
        float volume = 1.0f;
        bool muted = false;
        bool paused = false;
    };

    Instance* Find(uint32_t id) const;
    bool Register(std::shared_ptr<AudioBank> bank);
    Bus* FindBusRecord(std::string_view path);
    Bus& EnsureBus(const std::string& path);
    void Start(Instance& instance);
    void Stop(Instance& instance, bool allowFadeOut);
    void Play(Instance& instance, Voice& voice);
    bool OpenStream(Instance& instance, Voice& voice);
    bool Refill(Instance& instance, Voice& voice);
    void StopVoice(Instance& instance, Voice& voice);
    void StopVoices(Instance& instance);
    void Apply(Instance& instance);
    [[nodiscard]] float CurveFactor(const Instance& instance, const std::vector<AudioCurve>& curves) const;
    [[nodiscard]] float Pitch(const Instance& instance, const Voice& voice) const;
    void ApplyAll();
    [[nodiscard]] float BusGain(const std::string& path) const;
    [[nodiscard]] bool BusPaused(const std::string& path) const;
    [[nodiscard]] float ParameterValue(const Instance& instance, const std::string& name) const;
    [[nodiscard]] const AudioSoundChoice* Choose(const Instance& instance, const AudioLayer& layer);
    [[nodiscard]] std::shared_ptr<Sound> FindTableSound(std::string_view key) const;
    void Upload(Sound& sound);
    void Notify(Instance& instance, AudioCallback::Kind kind, std::string sound = {});
    void Place(Instance& instance, const glm::vec3& position, const glm::vec3& velocity);
    void UpdateListener();

    struct Device;
    std::unique_ptr<Device> device;
    std::unique_ptr<AudioStreamReader> reader;  // made with the first stream; outlives every instance
    std::vector<std::shared_ptr<AudioBank>> banks;
    std::map<std::string, std::shared_ptr<AudioEventDescription>, std::less<>> events;
    std::vector<AudioParameter> globals;
    std::vector<float> globalValues;
    std::map<std::string, Bus, std::less<>> buses;
    std::map<uint32_t, std::unique_ptr<Instance>> instances;
    std::vector<std::pair<uint32_t, AudioCallback>> pendingCallbacks;
    std::map<uint32_t, std::function<void(EventInstance, const AudioCallback&)>> callbackFunctions;  // outlive their instances
    Ref<Object> listener;
    glm::vec3 listenerPosition{0.0f};
    uint32_t nextId = 1;
    Random random{0x6b656c766f72ull};
    AudioSystem* previous = nullptr;
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);  // read on the main thread by loads that finish late
};

}  // namespace Engine
