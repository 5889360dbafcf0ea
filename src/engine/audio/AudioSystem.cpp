/*
 * Plays the events of loaded banks through OpenAL, or keeps the same bookkeeping in silence when
 * there is no device. Starting an instance picks one sound for each layer and gives it a voice;
 * Update then moves attached instances, fades, refills streams, finds the sounds that have ended
 * and removes released instances. Volume, pitch and pausing are worked out afresh by Apply from
 * buses, snapshots, parameters and fades, so a change to one of these is followed by Apply or
 * ApplyAll. Handles hold an id or a path and look the object up through the current system on each
 * call. Streamed files are read by a single thread behind a mutex, and callbacks are queued and
 * run at the end of Update.
 */
#include "engine/audio/AudioSystem.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <sndfile.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <fstream>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <utility>

#include <glm/geometric.hpp>

#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/core/Time.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"

namespace Engine {
namespace {

// The system that handles talk to. Each new system remembers the one before it and puts it back
// when it is destroyed, so systems must end in the reverse order of their making.
AudioSystem* current = nullptr;

constexpr float kMaxSpeed = 120.0f;  ///< m/s; faster movement of an attached object is taken for a jump

/// Engine axes are left-handed (z forward); OpenAL's are right-handed (-z forward).
glm::vec3 ToOpenAl(const glm::vec3& v) { return {v.x, v.y, -v.z}; }

// "bus:/FX/PlayerBus" gives "bus:/FX", and "bus:/FX", whose last slash is at index 4, gives the
// root "bus:/". The root gives an empty text, which ends the walks up the tree. Paths must begin
// with "bus:/", as the bank reader demands of them.
std::string ParentBus(const std::string& path) {
    if (path == "bus:/") {
        return {};
    }
    auto slash = path.rfind('/');
    return slash <= 4 ? "bus:/" : path.substr(0, slash);
}

}  // namespace

// --- The device -----------------------------------------------------------------------------------------------

struct AudioSystem::Device {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    // Set only by OpenLoopback, so it also tells a device that renders into memory from one that
    // plays aloud.
    LPALCRENDERSAMPLESSOFT render = nullptr;

    Device() = default;
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;
    // A context must not be current when it is destroyed, and it must be gone before its device is
    // closed. Either pointer may still be null after a failed opening.
    ~Device() {
        if (alcGetCurrentContext() == context) {
            alcMakeContextCurrent(nullptr);
        }
        if (context) {
            alcDestroyContext(context);
        }
        if (device) {
            alcCloseDevice(device);
        }
    }

    bool OpenLoopback(int sampleRate) {
        if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
            Log::Error("the audio library cannot render into memory (no loopback device)");
            return false;
        }
        // Extension functions are not linked like the rest of OpenAL; their addresses are asked
        // for at run time.
        auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
        render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
        if (open && render) {
            device = open(nullptr);
        }
        if (!open || !render || !device) {
            Log::Error("the loopback audio device cannot be opened");
            return false;
        }
        // Pairs of name and value, ended by a single 0. Stereo floats are what RenderLoopback's
        // buffer expects, and switching HRTF off keeps head filtering out of the rendered result.
        ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                               ALC_STEREO_SOFT,
                               ALC_FORMAT_TYPE_SOFT,
                               ALC_FLOAT_SOFT,
                               ALC_FREQUENCY,
                               sampleRate,
                               ALC_HRTF_SOFT,
                               ALC_FALSE,
                               0};
        return MakeContext(attributes);
    }

    bool OpenDefault() {
        device = alcOpenDevice(nullptr);
        if (!device) {
            return false;
        }
        return MakeContext(nullptr);
    }

    // On failure the opened device stays in its field, and the destructor closes it when the
    // caller drops this object.
    bool MakeContext(const ALCint* attributes) {
        context = alcCreateContext(device, attributes);
        if (!context || !alcMakeContextCurrent(context)) {
            Log::Warning("the audio device opened, but its context did not; the game runs silently");
            return false;
        }
        // The model belongs to the context, so it is set once that is current. With a minimum
        // distance of 1 m, a sound 4 m away plays at a quarter of its volume; nearer than the
        // minimum or beyond the maximum the volume stays as it is at that distance.
        alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
        return true;
    }
};

// --- Instances ------------------------------------------------------------------------------------------------

namespace {

/// A long sound being read from its file while it plays. The reader thread decodes it a piece ahead; the frame only
/// hands finished pieces to the device. The fields under "shared" are the reader's mutex's.
struct StreamState {
    // A quarter of a second at 48000 Hz. With eight pieces ahead, a stream at that rate has up to
    // two seconds in hand if the disk stalls.
    static constexpr int kFramesPerPiece = 12000;
    static constexpr size_t kPiecesAhead = 8;

    std::filesystem::path file;
    int channels = 1;
    bool loop = false;
    SNDFILE* handle = nullptr;  // the reader's alone

    // shared
    std::deque<std::vector<int16_t>> pieces;
    bool ended = false;  // read to its end (or failed): no more pieces will come
    bool cancelled = false;
    std::string error;

    StreamState() = default;
    StreamState(const StreamState&) = delete;
    StreamState& operator=(const StreamState&) = delete;
    ~StreamState() {
        if (handle) {
            sf_close(handle);
        }
    }

    // Reads shared fields, so the caller must hold the reader's mutex.
    [[nodiscard]] bool Wanted() const { return !cancelled && !ended && pieces.size() < kPiecesAhead; }

    /// Opens the file on the first call; then reads one piece, or finds the end (or a fault). Reader thread only.
    void Read(std::vector<int16_t>& piece, bool& atEnd, std::string& fault) {
        // The file is opened here rather than when the sound starts, so that the opening, too,
        // waits on the reader thread and not in the frame.
        if (!handle) {
            SF_INFO info{};
            handle = sf_open(file.string().c_str(), SFM_READ, &info);
            if (!handle) {
                fault = fmt::format("the sound file {} cannot be read any more: {}", file.string(), sf_strerror(nullptr));
                atEnd = true;
                return;
            }
            // The device format was chosen from the channel count found when the bank was read.
            // Other data would be cut into frames wrongly.
            if (info.channels != channels) {
                fault = fmt::format("the sound file {} changed while the game ran: it has {} channels, not {}", file.string(),
                                    info.channels, channels);
                atEnd = true;
                return;
            }
        }
        piece.resize(static_cast<size_t>(kFramesPerPiece) * channels);
        sf_count_t frames = 0;
        // A looping file goes back to its start inside the piece, so the seam has no gap: a loop
        // of 5000 frames fills one piece as 5000 + 5000 + 2000. Without looping, the first read
        // that yields nothing marks the end.
        while (frames < kFramesPerPiece) {
            sf_count_t read = sf_readf_short(handle, piece.data() + frames * channels, kFramesPerPiece - frames);
            // A negative count from a failed read must not move the write position back.
            frames += std::max<sf_count_t>(read, 0);
            if (read > 0) {
                continue;
            }
            if (!loop || sf_seek(handle, 0, SEEK_SET) < 0) {
                atEnd = true;
                break;
            }
        }
        // Cuts the unread tail off, or the device would play it as silence. The last piece is thus
        // usually shorter, and it is empty when the previous one ended exactly at the file's end.
        piece.resize(static_cast<size_t>(frames) * channels);
    }
};

}  // namespace

/// The one thread that reads every streamed sound, so that a slow disk delays a piece of music, never a frame. It
/// keeps each stream a few pieces ahead and sleeps while all are.
struct AudioStreamReader {
    // Guards `streams` and the shared fields of each StreamState. It is not held while a file is
    // read.
    std::mutex mutex;
    std::condition_variable_any changed;
    std::vector<std::shared_ptr<StreamState>> streams;
    // Declared last on purpose: the thread starts at once and uses the members above, so they must
    // already exist. It is also destroyed first, and a jthread joins then, before the mutex and
    // the list go.
    std::jthread thread{[this](const std::stop_token& stop) { Loop(stop); }};

    AudioStreamReader() = default;
    AudioStreamReader(const AudioStreamReader&) = delete;
    AudioStreamReader& operator=(const AudioStreamReader&) = delete;
    ~AudioStreamReader() {
        // Ends the loop's wait; the thread is joined after this body, once a read in progress is
        // done.
        thread.request_stop();
        changed.notify_all();
    }

    void Add(std::shared_ptr<StreamState> stream) {
        {
            std::scoped_lock lock(mutex);
            streams.push_back(std::move(stream));
        }
        changed.notify_all();
    }

    void Cancel(StreamState& stream) {
        {
            std::scoped_lock lock(mutex);
            // Only marks the stream. The file may be in use on the reader thread at this moment,
            // so that thread drops the stream on its next round, and the shared pointer keeps the
            // state alive until then.
            stream.cancelled = true;
        }
        changed.notify_all();
    }

    /// Up to `most` decoded pieces, oldest first; the reader then reads on.
    std::vector<std::vector<int16_t>> Take(StreamState& stream, size_t most) {
        std::vector<std::vector<int16_t>> taken;
        {
            std::scoped_lock lock(mutex);
            // Moving the pieces out keeps the time under the lock short, as no samples are copied.
            while (taken.size() < most && !stream.pieces.empty()) {
                taken.push_back(std::move(stream.pieces.front()));
                stream.pieces.pop_front();
            }
        }
        // Room has been made, so a stream that was full may be wanted again.
        if (!taken.empty()) {
            changed.notify_all();
        }
        return taken;
    }

    /// The stream will give nothing more: read to its end and every piece taken. Its fault, if any, is handed over once.
    bool Finished(StreamState& stream, std::string& fault) {
        std::scoped_lock lock(mutex);
        fault = std::exchange(stream.error, {});
        // Both parts are needed: `ended` is set as soon as the file is read through, while several
        // pieces may still be waiting to be played.
        return stream.ended && stream.pieces.empty();
    }

    void Loop(const std::stop_token& stop) {
        while (!stop.stop_requested()) {
            std::shared_ptr<StreamState> next;
            std::vector<std::shared_ptr<StreamState>> dropped;  // closed outside the lock
            {
                std::unique_lock lock(mutex);
                // The condition does the sorting as well: under the lock it takes out finished
                // streams and chooses the next to read. It lets the thread go on only if it found
                // either, or when a stop is asked for.
                changed.wait(lock, stop, [&] {
                    auto done = std::partition(streams.begin(), streams.end(), [](const auto& s) { return !s->cancelled && !s->ended; });
                    // Moved out before the erase, so that a last reference does not close its file
                    // while the lock is held.
                    dropped.insert(dropped.end(), std::make_move_iterator(done), std::make_move_iterator(streams.end()));
                    streams.erase(done, streams.end());
                    // The stream with the fewest pieces ahead is the nearest to running dry.
                    auto wanted =
                        std::ranges::min_element(streams, {}, [](const auto& s) { return s->Wanted() ? s->pieces.size() : SIZE_MAX; });
                    // The search returns some stream even when none needs reading, hence the
                    // second test. With 3, 1 and 8 pieces ahead, the full one counts as SIZE_MAX
                    // and the one with 1 is read.
                    if (wanted != streams.end() && (*wanted)->Wanted()) {
                        next = *wanted;
                    }
                    return next != nullptr || !dropped.empty();
                });
            }
            dropped.clear();
            if (!next) {
                continue;
            }
            std::vector<int16_t> piece;
            bool atEnd = false;
            std::string fault;
            // Read without the lock, so that the frame's Take and Cancel do not wait for the disk.
            // Only this thread touches the file handle, and `next` keeps the state alive.
            next->Read(piece, atEnd, fault);
            std::scoped_lock lock(mutex);
            // The stream may have been cancelled in the meantime; the piece then goes with it on
            // the next round. Empty pieces are left out, since they would hold nothing to play.
            if (!piece.empty()) {
                next->pieces.push_back(std::move(piece));
            }
            next->ended = next->ended || atEnd;
            if (!fault.empty()) {
                next->error = std::move(fault);
            }
        }
    }
};

/// The device's side of a stream: a few short buffers, refilled from the reader's pieces as the device uses them up.
struct SoundStream {
    // Four buffers of one piece each, a second of sound at 48000 Hz, so that a slow frame does not
    // drain the source.
    static constexpr int kBuffers = 4;

    AudioStreamReader* reader = nullptr;
    std::shared_ptr<StreamState> state;
    std::array<ALuint, kBuffers> buffers{};
    // Together with the buffers queued on the source, these make up `buffers`: Queue takes from
    // here, and Refill brings back the ones played.
    std::vector<ALuint> free;  // buffers not queued on the source

    SoundStream() = default;
    SoundStream(const SoundStream&) = delete;
    SoundStream& operator=(const SoundStream&) = delete;
    // OpenAL refuses to delete a buffer that a source still holds, so the source must be deleted
    // first, as StopVoice and the system's destructor do.
    ~SoundStream() {
        if (buffers[0] != 0) {
            alDeleteBuffers(kBuffers, buffers.data());
        }
        if (reader && state) {
            reader->Cancel(*state);
        }
    }

    /// Queues what the reader has ready on `source`, as far as free buffers go.
    void Queue(ALuint source, int sampleRate) {
        if (free.empty()) {
            return;
        }
        ALenum format = state->channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
        // No more pieces are taken than there are free buffers, so the list cannot run out inside
        // the loop and no piece is taken without a place to go.
        for (auto& piece : reader->Take(*state, free.size())) {
            if (piece.empty()) {
                continue;
            }
            ALuint buffer = free.back();
            free.pop_back();
            // OpenAL copies the samples, so the piece may be dropped right after. The size is in
            // bytes: 12000 stereo frames are 48000.
            alBufferData(buffer, format, piece.data(), static_cast<ALsizei>(piece.size() * sizeof(int16_t)), sampleRate);
            alSourceQueueBuffers(source, 1, &buffer);
        }
    }
};

/// One sound of a playing instance.
struct AudioSystem::Voice {
    // Points into the layers of the instance's event, which the instance keeps alive even if the
    // bank is unloaded while it plays.
    const AudioLayer* layer = nullptr;  // null for a sound from the tables
    std::shared_ptr<Sound> sound;
    std::string name;
    // 0 when there is no device or the sound could not be uploaded; `elapsed` then decides when
    // the voice ends.
    ALuint source = 0;
    double elapsed = 0.0;  // s of sound played, for finding the end without a device
    // True from the start until StopVoice, whether or not anything is heard. It makes sure that
    // SoundStopped is sent once.
    bool playing = false;
    std::unique_ptr<SoundStream> stream = nullptr;
};

struct AudioSystem::Instance {
    uint32_t id = 0;
    std::shared_ptr<AudioEventDescription> event;
    PlaybackState state = PlaybackState::Stopped;
    // Says that no owner will restart it: Update removes the instance as soon as it is stopped.
    bool released = false;
    // In the order of the event's parameters, so one index serves both lists. The values are
    // clamped when they are set.
    std::vector<float> parameters;
    std::vector<Voice> voices;          // one for each layer that found a sound
    std::shared_ptr<Sound> tableSound;  // given by key
    // 1 while playing, falling to 0 while stopping. It scales the voices' volume or, for a
    // snapshot, its pull on the buses.
    float fade = 1.0f;
    Ref<Object> attached;
    glm::vec3 position{0.0f};
    // False until an update has placed the attached object, so that the first step is not taken
    // for movement.
    bool hasLastPosition = false;
    std::function<void(EventInstance, const AudioCallback&)> callback;
    std::any userData;
};

AudioSystem::AudioSystem() : AudioSystem(Options{}) {}

// A device that does not open is no error for the caller: the null `device` puts the system into
// its silent mode, in which events still start, end and call back.
AudioSystem::AudioSystem(Options options) : previous(current) {
    current = this;
    if (!options.silent) {
        device = std::make_unique<Device>();
        bool opened = options.loopback ? device->OpenLoopback(options.sampleRate) : device->OpenDefault();
        if (!opened) {
            if (!options.loopback) {
                Log::Info("no sound device opened; the game runs silently");
            }
            device.reset();
        }
    }
    // These buses exist without any bank, so their handles can be found and their volumes set
    // before one is loaded.
    for (const char* path : {"bus:/", "bus:/Music", "bus:/FX", "bus:/UI", "bus:/VO", "bus:/Barks"}) {
        EnsureBus(path);
    }
}

// Clearing `alive` comes first: work that was posted or attached to a world holds a copy of the
// flag and leaves this object alone once it is false.
AudioSystem::~AudioSystem() {
    *alive = false;
    // The sources go first, since a buffer cannot be deleted while a source uses it.
    for (auto& [id, instance] : instances) {
        for (auto& voice : instance->voices) {
            if (voice.source != 0) {
                alSourceStop(voice.source);
                alDeleteSources(1, &voice.source);
            }
        }
    }
    // Dropping instances, events and banks lets go of their sounds, which delete their buffers, so
    // this must come before the device is reset. Streams also cancel themselves at `reader` here;
    // being a member, it outlives this body.
    instances.clear();
    events.clear();
    banks.clear();
    device.reset();
    current = previous;
    // Closing this system's device has left no context current, and the earlier system needs its
    // own to go on playing.
    if (previous && previous->device) {
        alcMakeContextCurrent(previous->device->context);
    }
}

AudioSystem& AudioSystem::Current() {
    if (current == nullptr) {
        throw std::logic_error("there is no audio system");
    }
    return *current;
}

bool AudioSystem::HasCurrent() { return current != nullptr; }

bool AudioSystem::HasDevice() const { return device != nullptr; }

int AudioSystem::Attach(World& world) {
    // The flag is captured beside `this` because the world may outlive the system; it must be
    // tested before `this` is used.
    return world.AddSystem(FramePhase::Layout, "audio", [this, flag = alive] {
        if (*flag) {
            Update(Time::UnscaledDelta());
        }
    });
}

// --- Banks ----------------------------------------------------------------------------------------------------

bool AudioSystem::LoadBank(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        Log::Error("the sound bank {} cannot be opened", file.string());
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    return LoadBank(text.str(), file.parent_path(), file.string());
}

// Faults in the bank or its sound files end here as a log line and false; nothing has been
// registered by then.
bool AudioSystem::LoadBank(std::string_view json, const std::filesystem::path& folder, std::string_view source) {
    std::shared_ptr<AudioBank> bank;
    try {
        bank = ReadAudioBank(json, folder, source);
    } catch (const std::exception& error) {
        Log::Error("the sound bank could not be loaded: {}", error.what());
        return false;
    }
    return Register(std::move(bank));
}

// Reading and decoding take place on a thread of their own, which touches neither OpenAL nor this
// object. Registering changes shared maps, so it is posted to the main thread, and the task
// completes there.
Task<bool> AudioSystem::LoadBankAsync(std::filesystem::path file) {
    TaskCompletionSource<bool> done;
    MainThread::BeginWork();
    std::thread([this, file = std::move(file), done, flag = alive] {
        std::shared_ptr<AudioBank> bank;
        std::string error;
        try {
            std::ifstream in(file, std::ios::binary);
            if (!in) {
                throw std::runtime_error(fmt::format("{} cannot be opened", file.string()));
            }
            std::stringstream text;
            text << in.rdbuf();
            bank = ReadAudioBank(text.str(), file.parent_path(), file.string());
        } catch (const std::exception& e) {
            error = e.what();
        }
        MainThread::Post([this, done, flag, bank = std::move(bank), error = std::move(error)]() mutable {
            // The system may have been destroyed while the file was read, so the flag is looked at
            // before `this` is used. The task still gets its answer.
            if (!*flag) {
                done.SetResult(false);  // the system is gone
            } else if (!bank) {
                Log::Error("the sound bank could not be loaded: {}", error);
                done.SetResult(false);
            } else {
                done.SetResult(Register(std::move(bank)));
            }
        });
        // Comes after the post, so that the work does not count as done before its result is on
        // the way.
        MainThread::EndWork();
    }).detach();
    return done.GetTask();
}

bool AudioSystem::Register(std::shared_ptr<AudioBank> bank) {
    // Loading a bank of the same name again counts as success: the newly read copy is dropped and
    // the first stays in use.
    if (IsBankLoaded(bank->name)) {
        return true;
    }
    for (const auto& bus : bank->buses) {
        EnsureBus(bus);
    }
    for (const auto& event : bank->events) {
        EnsureBus(event->bus);
        // A later bank replaces an event of the same path. Instances already made keep the
        // description they began with.
        events[event->path] = event;
    }
    for (const auto& parameter : bank->globals) {
        // The first bank to define a global parameter sets its range and default; a later one
        // leaves the present value alone. The two lists grow together, since one index serves as
        // the parameter's id in both. UnloadBank does not shorten them, so ids stay good.
        if (!FindGlobalParameter(parameter.name)) {
            globals.push_back(parameter);
            globalValues.push_back(parameter.initial);
        }
    }
    banks.push_back(std::move(bank));
    return true;
}

void AudioSystem::UnloadBank(std::string_view name) {
    auto it = std::ranges::find_if(banks, [&](const auto& b) { return b->name == name; });
    if (it == banks.end()) {
        return;
    }
    for (const auto& event : (*it)->events) {
        // The path may by now belong to another bank that replaced the event, so it is erased only
        // if it still leads to this bank's own description.
        if (auto found = events.find(event->path); found != events.end() && found->second == event) {
            events.erase(found);
        }
    }
    // Instances share ownership of their event, so those already playing go on to their end.
    banks.erase(it);
}

bool AudioSystem::IsBankLoaded(std::string_view name) const {
    return std::ranges::any_of(banks, [&](const auto& b) { return b->name == name; });
}

bool AudioSystem::HasEvent(std::string_view path) const { return events.find(path) != events.end(); }

std::shared_ptr<Sound> AudioSystem::FindTableSound(std::string_view key) const {
    // Searches from the bank loaded last, so that its entry wins over the same key in an earlier
    // one.
    for (auto it = banks.rbegin(); it != banks.rend(); ++it) {
        if (auto found = (*it)->table.find(key); found != (*it)->table.end()) {
            return found->second;
        }
    }
    return nullptr;
}

// --- Buses ----------------------------------------------------------------------------------------------------

AudioSystem::Bus& AudioSystem::EnsureBus(const std::string& path) {
    if (auto it = buses.find(path); it != buses.end()) {
        return it->second;
    }
    std::string parent = ParentBus(path);
    // Makes the parents first: "bus:/FX/PlayerBus/Bus_Sounds" leads to PlayerBus, FX and the root,
    // where the empty parent ends the recursion. BusGain and BusPaused thus find an unbroken
    // chain.
    if (!parent.empty()) {
        EnsureBus(parent);
    }
    Bus& bus = buses[path];
    bus.path = path;
    bus.parent = parent;
    return bus;
}

AudioSystem::Bus* AudioSystem::FindBusRecord(std::string_view path) {
    auto it = buses.find(path);
    return it == buses.end() ? nullptr : &it->second;
}

std::optional<AudioBus> AudioSystem::FindBus(std::string_view path) const {
    if (buses.find(path) == buses.end()) {
        return std::nullopt;
    }
    // The handle carries the path, not a pointer to the record, and searches for it again on each
    // use.
    return AudioBus(std::string(path));
}

// Multiplies the volumes from the bus up to the root: 0.8 inside a parent at 0.5 gives 0.4.
// Snapshots that are playing or fading out add their factor at each bus they name.
float AudioSystem::BusGain(const std::string& path) const {
    float gain = 1.0f;
    for (std::string at = path; !at.empty();) {
        auto it = buses.find(at);
        if (it == buses.end()) {
            break;
        }
        gain *= it->second.muted ? 0.0f : it->second.volume;
        for (const auto& [id, instance] : instances) {
            if (instance->event->snapshot && instance->state != PlaybackState::Stopped) {
                if (auto factor = instance->event->busVolumes.find(at); factor != instance->event->busVolumes.end()) {
                    // The fade blends the snapshot's factor back towards 1: a factor of 0.5 gives
                    // 0.5 at full fade, 0.75 halfway and 1 at the end, so the buses return without
                    // a jump.
                    gain *= 1.0f + (factor->second - 1.0f) * instance->fade;
                }
            }
        }
        at = it->second.parent;
    }
    return gain;
}

// A bus is paused when it or any bus above it is. The flags stay separate, so resuming a parent
// leaves a child that was paused by itself as it was.
bool AudioSystem::BusPaused(const std::string& path) const {
    for (std::string at = path; !at.empty();) {
        auto it = buses.find(at);
        if (it == buses.end()) {
            return false;
        }
        if (it->second.paused) {
            return true;
        }
        at = it->second.parent;
    }
    return false;
}

bool AudioBus::IsValid() const { return AudioSystem::HasCurrent() && AudioSystem::Current().FindBusRecord(path); }

void AudioBus::SetVolume(float volume) const {
    if (AudioSystem::HasCurrent()) {
        if (auto* bus = AudioSystem::Current().FindBusRecord(path)) {
            // Negative and non-finite volumes become silence; there is no upper limit.
            bus->volume = std::isfinite(volume) ? std::max(volume, 0.0f) : 0.0f;
            // Sources keep the gain they were last given, so the change is heard only once it is
            // applied to them.
            AudioSystem::Current().ApplyAll();
        }
    }
}

float AudioBus::Volume() const {
    auto* bus = AudioSystem::HasCurrent() ? AudioSystem::Current().FindBusRecord(path) : nullptr;
    return bus ? bus->volume : 0.0f;
}

void AudioBus::SetMuted(bool muted) const {
    if (auto* bus = AudioSystem::HasCurrent() ? AudioSystem::Current().FindBusRecord(path) : nullptr) {
        // Kept apart from the volume, which comes back unchanged when the bus is unmuted.
        bus->muted = muted;
        AudioSystem::Current().ApplyAll();
    }
}

bool AudioBus::Muted() const {
    auto* bus = AudioSystem::HasCurrent() ? AudioSystem::Current().FindBusRecord(path) : nullptr;
    return bus && bus->muted;
}

void AudioBus::SetPaused(bool paused) const {
    if (auto* bus = AudioSystem::HasCurrent() ? AudioSystem::Current().FindBusRecord(path) : nullptr) {
        bus->paused = paused;
        AudioSystem::Current().ApplyAll();
    }
}

bool AudioBus::Paused() const {
    auto* bus = AudioSystem::HasCurrent() ? AudioSystem::Current().FindBusRecord(path) : nullptr;
    return bus && bus->paused;
}

// --- Global parameters ----------------------------------------------------------------------------------------

std::optional<int> AudioSystem::FindGlobalParameter(std::string_view name) const {
    // The position in the list is the parameter's id, which callers may keep to save the search by
    // name.
    for (size_t i = 0; i < globals.size(); ++i) {
        if (globals[i].name == name) {
            return static_cast<int>(i);
        }
    }
    return std::nullopt;
}

bool AudioSystem::SetGlobalParameter(std::string_view name, float value) {
    auto index = FindGlobalParameter(name);
    return index && SetGlobalParameter(*index, value);
}

bool AudioSystem::SetGlobalParameter(int id, float value) {
    // NaN has to be refused here because clamping lets it through, and it would then reach each
    // curve that follows the parameter.
    if (id < 0 || id >= static_cast<int>(globals.size()) || !std::isfinite(value)) {
        return false;
    }
    globalValues[id] = globals[id].Clamp(value);
    // Curves of any playing event may follow a global parameter, so all instances are worked out
    // again.
    ApplyAll();
    return true;
}

bool AudioSystem::SetGlobalParameterByLabel(std::string_view name, std::string_view label) {
    auto index = FindGlobalParameter(name);
    if (!index) {
        return false;
    }
    auto value = globals[*index].LabelValue(label);
    return value && SetGlobalParameter(name, *value);
}

std::optional<float> AudioSystem::GlobalParameter(std::string_view name) const {
    auto index = FindGlobalParameter(name);
    return index ? std::optional(globalValues[*index]) : std::nullopt;
}

// --- Playing --------------------------------------------------------------------------------------------------

AudioSystem::Instance* AudioSystem::Find(uint32_t id) const {
    // Null tells a handle that its instance is gone; the handle methods turn that into a no-op or
    // an empty answer.
    auto it = instances.find(id);
    return it == instances.end() ? nullptr : it->second.get();
}

EventInstance AudioSystem::CreateInstance(std::string_view path) {
    auto it = events.find(path);
    if (it == events.end()) {
        Log::Error("no loaded sound bank has the event '{}'", path);
        return {};
    }
    auto instance = std::make_unique<Instance>();
    // Ids count up instead of being handed on when an instance goes, so an old handle does not
    // lead to a newer sound.
    instance->id = nextId++;
    instance->event = it->second;
    for (const auto& parameter : instance->event->parameters) {
        instance->parameters.push_back(parameter.initial);
    }
    uint32_t id = instance->id;
    instances.emplace(id, std::move(instance));
    return EventInstance(id);
}

void AudioSystem::PlayOneShot(std::string_view path, const glm::vec3& position) {
    EventInstance instance = CreateInstance(path);
    // The position is set before the start, as Play places the source from it. Release follows the
    // start, because a released instance that is stopped is removed by the next update.
    instance.SetPosition(position);
    instance.Start();
    instance.Release();
}

void AudioSystem::PlayOneShotAttached(std::string_view path, Object& object) {
    EventInstance instance = CreateInstance(path);
    instance.AttachTo(object);
    instance.Start();
    instance.Release();
}

// The event's own parameter hides a global one of the same name. A name that neither has reads as
// 0, so a curve on it stays at its factor for 0.
float AudioSystem::ParameterValue(const Instance& instance, const std::string& name) const {
    if (int index = instance.event->FindParameter(name); index >= 0) {
        return instance.parameters[index];
    }
    if (auto global = FindGlobalParameter(name)) {
        return globalValues[*global];
    }
    return 0.0f;
}

const AudioSoundChoice* AudioSystem::Choose(const Instance& instance, const AudioLayer& layer) {
    std::vector<const AudioSoundChoice*> fitting;
    float total = 0.0f;
    for (const auto& choice : layer.sounds) {
        bool fits = std::ranges::all_of(choice.conditions, [&](const auto& c) {
            float value = ParameterValue(instance, c.parameter);
            // The small margin makes up for rounding when a value is meant to equal a label's
            // index or the end of a range.
            return value >= c.minimum - 1e-4f && value <= c.maximum + 1e-4f;
        });
        if (fits && choice.weight > 0.0f) {
            fitting.push_back(&choice);
            total += choice.weight;
        }
    }
    // Walks the weights until the drawn amount is used up. With weights 2 and 1, a draw of 0.5
    // starts at 1.5 and falls below zero at the first; 0.8 starts at 2.4, leaves 0.4 and takes the
    // second.
    float pick = static_cast<float>(random.NextDouble()) * total;
    for (const auto* choice : fitting) {
        pick -= choice->weight;
        // Rounding can leave a remainder after the last weight, so the last fitting choice is
        // taken in any case.
        if (pick < 0.0f || choice == fitting.back()) {
            return choice;
        }
    }
    // No sound fits, and the layer gets no voice for this start.
    return nullptr;
}

// Done on first play, because banks may be read on a thread without the context. The nonzero
// buffer marks the work as done, so later plays share it.
void AudioSystem::Upload(Sound& sound) {
    if (sound.buffer != 0 || !device) {
        return;
    }
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    alBufferData(buffer, sound.channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, sound.samples.data(),
                 static_cast<ALsizei>(sound.samples.size() * sizeof(int16_t)), sound.sampleRate);
    if (alGetError() != AL_NO_ERROR) {
        Log::Error("the sound {} could not be handed to the audio device", sound.file.string());
        alDeleteBuffers(1, &buffer);
        // The buffer stays 0: Play gives the voice no source, and it runs silently for the sound's
        // length.
        return;
    }
    sound.buffer = buffer;
    // The device keeps its own copy; long music would otherwise be held twice.
    sound.samples.clear();
    sound.samples.shrink_to_fit();
}

// Queues instead of calling, since this is reached from the middle of Update's loop over the
// instances. The function is copied because the instance may be erased before Update delivers the
// event, as it is for Destroyed.
void AudioSystem::Notify(Instance& instance, AudioCallback::Kind kind, std::string sound) {
    if (instance.callback) {
        pendingCallbacks.push_back({instance.id, AudioCallback{kind, std::move(sound)}});
        callbackFunctions[instance.id] = instance.callback;
    }
}

void AudioSystem::Start(Instance& instance) {
    // Starting a playing instance begins it anew: its old voices end first, with their
    // SoundStopped, and a fade in progress is undone.
    StopVoices(instance);
    instance.state = PlaybackState::Playing;
    instance.fade = 1.0f;
    Notify(instance, AudioCallback::Kind::Started);
    if (instance.event->snapshot) {
        // A snapshot has no voices; it is heard through the other instances, whose bus volumes
        // have just changed.
        ApplyAll();
        return;
    }
    if (instance.event->fromTable) {
        // With no sound set under a key, the instance has no voices, and unless it loops the next
        // update stops it.
        if (instance.tableSound) {
            instance.voices.push_back({nullptr, instance.tableSound, instance.tableSound->name});
        }
    } else {
        for (const auto& layer : instance.event->layers) {
            if (const AudioSoundChoice* choice = Choose(instance, layer)) {
                instance.voices.push_back({&layer, choice->sound, choice->name});
            }
        }
    }
    for (Voice& voice : instance.voices) {
        voice.playing = true;
        // Sent whether or not the voice gets a source, so that code waiting for the callbacks
        // works without a device too.
        Notify(instance, AudioCallback::Kind::SoundPlayed, voice.name);
        Play(instance, voice);
    }
}

void AudioSystem::Play(Instance& instance, Voice& voice) {
    // The voice keeps source 0 and is timed by Update's clock.
    if (!device) {
        return;
    }
    const auto& event = *instance.event;
    if (voice.sound->streamed) {
        if (!OpenStream(instance, voice)) {
            return;
        }
    } else {
        Upload(*voice.sound);
        if (voice.sound->buffer == 0) {
            return;
        }
        alGenSources(1, &voice.source);
        alSourcei(voice.source, AL_BUFFER, static_cast<ALint>(voice.sound->buffer));
        // Only decoded sounds loop on the source itself. On a stream this would repeat the few
        // queued buffers, so there the reader goes back to the start of the file.
        alSourcei(voice.source, AL_LOOPING, event.loop ? AL_TRUE : AL_FALSE);
    }
    // A sound that is not placed sits at the origin relative to the listener, so it moves along
    // and distance has no effect.
    alSourcei(voice.source, AL_SOURCE_RELATIVE, event.spatial ? AL_FALSE : AL_TRUE);
    alSourcef(voice.source, AL_REFERENCE_DISTANCE, event.minDistance);
    // The bank checks the two distances separately, so the maximum may be the smaller: a minimum
    // of 100 m beside the default maximum of 80 gives 100 here.
    alSourcef(voice.source, AL_MAX_DISTANCE, std::max(event.maxDistance, event.minDistance));
    glm::vec3 place = event.spatial ? ToOpenAl(instance.position) : glm::vec3(0.0f);
    alSource3f(voice.source, AL_POSITION, place.x, place.y, place.z);
    // Gain and pitch are set before the source plays, or its first moments would sound at OpenAL's
    // defaults.
    Apply(instance);
    if (!BusPaused(event.bus)) {
        alSourcePlay(voice.source);
    }
}

bool AudioSystem::OpenStream(Instance& instance, Voice& voice) {
    // The reader and its thread are made for the first streamed sound, so a system that streams
    // nothing has no such thread.
    if (!reader) {
        reader = std::make_unique<AudioStreamReader>();
    }
    auto stream = std::make_unique<SoundStream>();
    stream->reader = reader.get();
    stream->state = std::make_shared<StreamState>();
    stream->state->file = voice.sound->file;
    stream->state->channels = voice.sound->channels;
    stream->state->loop = instance.event->loop;
    // Reading can begin at once; all fields of the state must be set before this, as the other
    // thread may use them from here on.
    reader->Add(stream->state);
    alGenBuffers(SoundStream::kBuffers, stream->buffers.data());
    stream->free.assign(stream->buffers.begin(), stream->buffers.end());
    alGenSources(1, &voice.source);
    voice.stream = std::move(stream);
    return true;  // it sounds once its first piece is read, a frame or so on
}

/// Hands the device what the reader has read since; true once a stream has played to its end.
bool AudioSystem::Refill(Instance& instance, Voice& voice) {
    ALint processed = 0;
    alGetSourcei(voice.source, AL_BUFFERS_PROCESSED, &processed);
    // Played buffers must be taken off the source before they can be filled again, so this comes
    // before Queue.
    for (ALint i = 0; i < processed; ++i) {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(voice.source, 1, &buffer);
        voice.stream->free.push_back(buffer);
    }
    voice.stream->Queue(voice.source, voice.sound->sampleRate);
    ALint queued = 0;
    ALint state = 0;
    alGetSourcei(voice.source, AL_BUFFERS_QUEUED, &queued);
    alGetSourcei(voice.source, AL_SOURCE_STATE, &state);
    // A source that has run out of buffers stops and does not resume by itself when more are
    // queued, nor does a new one start. The bus is asked so that a paused stream stays quiet.
    if (state != AL_PLAYING && state != AL_PAUSED && queued > 0 && !BusPaused(instance.event->bus)) {
        alSourcePlay(voice.source);  // its first piece has come, or it ran dry before it was refilled
        return false;
    }
    std::string fault;
    bool finished = reader->Finished(*voice.stream->state, fault);
    if (!fault.empty()) {
        Log::Error("{}", fault);
    }
    // The reader has nothing more to give and the device has played all it had. Without the second
    // part, the last second or so would be cut off.
    return finished && queued == 0;
}

void AudioSystem::StopVoice(Instance& instance, Voice& voice) {
    if (voice.source != 0) {
        alSourceStop(voice.source);
        // Lets go of the buffers, so that resetting the stream below can delete them.
        alSourcei(voice.source, AL_BUFFER, 0);
        alDeleteSources(1, &voice.source);
        voice.source = 0;
    }
    voice.stream.reset();
    // A voice that ended by itself stays in the list until the instance stops, and StopVoices
    // reaches it again; the flag keeps a second SoundStopped from being sent.
    if (voice.playing) {
        voice.playing = false;
        Notify(instance, AudioCallback::Kind::SoundStopped, voice.name);
    }
}

void AudioSystem::StopVoices(Instance& instance) {
    for (Voice& voice : instance.voices) {
        StopVoice(instance, voice);
    }
    instance.voices.clear();
}

void AudioSystem::Stop(Instance& instance, bool allowFadeOut) {
    if (instance.state == PlaybackState::Stopped) {
        return;
    }
    // Only the state changes here. Update lowers the fade and calls back with `allowFadeOut` false
    // once it reaches zero, so Stopped is sent at the end of the fade.
    if (allowFadeOut && instance.event->fadeOut > 0.0f) {
        instance.state = PlaybackState::Stopping;
        return;
    }
    StopVoices(instance);
    instance.state = PlaybackState::Stopped;
    instance.fade = 1.0f;
    Notify(instance, AudioCallback::Kind::Stopped);
    // The state is Stopped by now, so BusGain leaves the snapshot out and the others return to
    // their full volume.
    if (instance.event->snapshot) {
        ApplyAll();
    }
}

float AudioSystem::CurveFactor(const Instance& instance, const std::vector<AudioCurve>& curves) const {
    // Curves multiply: factors of 0.5 and 0.5 give 0.25, and an empty list gives 1.
    float factor = 1.0f;
    for (const auto& curve : curves) {
        factor *= curve.Evaluate(ParameterValue(instance, curve.parameter));
    }
    return factor;
}

float AudioSystem::Pitch(const Instance& instance, const Voice& voice) const {
    float pitch = CurveFactor(instance, instance.event->pitch) * (voice.layer ? CurveFactor(instance, voice.layer->pitch) : 1.0f);
    // OpenAL refuses a pitch of zero or less, and a curve may reach 0. The lower bound also keeps
    // the clock of a voice without a source moving.
    return std::clamp(pitch, 0.01f, 16.0f);
}

void AudioSystem::Apply(Instance& instance) {
    const auto& event = *instance.event;
    // The part common to all voices. An event at 0.5 on a bus at 0.8, halfway through its fade,
    // comes to 0.2 before its gain curves.
    float shared = event.volume * BusGain(event.bus) * instance.fade * CurveFactor(instance, event.gain);
    bool paused = BusPaused(event.bus);
    for (Voice& voice : instance.voices) {
        if (voice.source == 0) {
            continue;
        }
        float gain = shared * (voice.layer ? CurveFactor(instance, voice.layer->gain) : 1.0f);
        alSourcef(voice.source, AL_GAIN, std::max(gain, 0.0f));
        alSourcef(voice.source, AL_PITCH, Pitch(instance, voice));
        ALint state = 0;
        alGetSourcei(voice.source, AL_SOURCE_STATE, &state);
        // The source itself is asked for its state, so repeated calls do no harm. Only a paused
        // source is set going again: playing one that has run out would begin it anew.
        if (paused && state == AL_PLAYING) {
            alSourcePause(voice.source);
        } else if (!paused && state == AL_PAUSED) {
            alSourcePlay(voice.source);
        }
    }
}

void AudioSystem::ApplyAll() {
    for (auto& [id, instance] : instances) {
        Apply(*instance);
    }
}

void AudioSystem::Place(Instance& instance, const glm::vec3& position, const glm::vec3& velocity) {
    // Kept even for events that are not placed and before there are sources, because Play and the
    // speed worked out in Update read it.
    instance.position = position;
    if (!instance.event->spatial) {
        return;
    }
    glm::vec3 p = ToOpenAl(position);
    glm::vec3 v = ToOpenAl(velocity);
    for (const Voice& voice : instance.voices) {
        if (voice.source != 0) {
            alSource3f(voice.source, AL_POSITION, p.x, p.y, p.z);
            // OpenAL takes the velocity for the Doppler shift only; it does not move the source.
            alSource3f(voice.source, AL_VELOCITY, v.x, v.y, v.z);
        }
    }
}

void AudioSystem::SetListener(Object& object) { listener = object; }

void AudioSystem::SetListenerPose(const glm::vec3& position, const glm::vec3& forward, const glm::vec3& up) {
    listenerPosition = position;
    if (!device) {
        return;
    }
    glm::vec3 p = ToOpenAl(position);
    glm::vec3 f = ToOpenAl(forward);
    glm::vec3 u = ToOpenAl(up);
    // OpenAL wants the forward vector first and the up vector after it, in one array.
    float orientation[] = {f.x, f.y, f.z, u.x, u.y, u.z};
    alListener3f(AL_POSITION, p.x, p.y, p.z);
    alListenerfv(AL_ORIENTATION, orientation);
}

void AudioSystem::UpdateListener() {
    // Without a listener object, the pose last set by hand stays.
    if (listener) {
        const Transform& transform = listener->GetTransform();
        SetListenerPose(transform.Position(), transform.Forward(), transform.Up());
    }
}

// --- The update -----------------------------------------------------------------------------------------------

void AudioSystem::Update(float realDelta) {
    float dt = std::max(realDelta, 0.0f);
    UpdateListener();
    // Ids to erase after the loop, since erasing inside it would invalidate the iterator.
    std::vector<uint32_t> gone;
    for (auto& [id, owned] : instances) {
        Instance& instance = *owned;
        if (instance.attached) {
            glm::vec3 position = instance.attached->GetTransform().Position();
            // The speed comes from the last two positions: 0.5 m in 0.02 s is 25 m/s. It is 0 on
            // the first update after attaching and when no time has passed, which also avoids
            // dividing by zero.
            glm::vec3 velocity = instance.hasLastPosition && dt > 0.0f ? (position - instance.position) / dt : glm::vec3(0.0f);
            if (glm::dot(velocity, velocity) > kMaxSpeed * kMaxSpeed) {
                velocity = glm::vec3(0.0f);  // a teleport, not a pass at the speed of sound
            }
            instance.hasLastPosition = true;
            Place(instance, position, velocity);
        }
        if (instance.state == PlaybackState::Stopping) {
            // With a fade-out of 0.2 s, a frame of 0.05 s takes a quarter off, so the sound is
            // gone after about four such frames.
            instance.fade -= instance.event->fadeOut > 0.0f ? dt / instance.event->fadeOut : 1.0f;
            if (instance.fade <= 0.0f) {
                Stop(instance, false);
            } else {
                Apply(instance);
                if (instance.event->snapshot) {
                    // The snapshot's fade changes the buses of other instances as well.
                    ApplyAll();
                }
            }
        }
        // On a paused bus nothing is refilled or timed, so a sound cannot end while it is held. A
        // snapshot lasts until it is told to stop.
        if (instance.state != PlaybackState::Stopped && !instance.event->snapshot && !BusPaused(instance.event->bus)) {
            // A one-shot ends when its last sound has; one with nothing to play ends at once.
            for (Voice& voice : instance.voices) {
                if (!voice.playing) {
                    continue;
                }
                bool done = false;
                // Tested before `loop`, because a looping stream needs its buffers refilled as
                // well.
                if (voice.stream && voice.source != 0) {
                    done = Refill(instance, voice);
                } else if (instance.event->loop) {
                    continue;
                } else if (voice.source != 0) {
                    ALint state = 0;
                    alGetSourcei(voice.source, AL_SOURCE_STATE, &state);
                    done = state == AL_STOPPED;
                } else {
                    // Faster pitch uses the sound up sooner: at pitch 2, a frame of 0.1 s counts
                    // as 0.2 s. A silent run thus ends about when an audible one would.
                    voice.elapsed += dt * Pitch(instance, voice);
                    done = voice.elapsed >= voice.sound->seconds;
                }
                if (done) {
                    StopVoice(instance, voice);
                }
            }
            // A looping event stays in its state even if none of its layers found a sound; it ends
            // only through Stop.
            bool ended = !instance.event->loop && std::ranges::none_of(instance.voices, [](const Voice& v) { return v.playing; });
            if (ended) {
                Stop(instance, false);
            }
        }
        if (instance.released && instance.state == PlaybackState::Stopped) {
            // Queued while the instance still exists, since Notify copies its callback; by the
            // time it is delivered, the handle finds nothing.
            Notify(instance, AudioCallback::Kind::Destroyed);
            gone.push_back(id);
        }
    }
    for (uint32_t id : gone) {
        instances.erase(id);
    }
    // Callbacks may start and stop sounds; they see the world as this update left it.
    auto batch = std::move(pendingCallbacks);
    // A moved-from container may hold anything, so both are cleared. Events that the callbacks
    // cause from here on wait for the next update.
    pendingCallbacks.clear();
    auto functions = std::move(callbackFunctions);
    callbackFunctions.clear();
    for (auto& [id, callback] : batch) {
        auto function = functions.find(id);
        if (function != functions.end() && function->second) {
            CallLogged("sound callback", [&function, id = id, &callback = callback] { function->second(EventInstance(id), callback); });
        }
    }
}

void AudioSystem::RenderLoopback(std::span<float> interleaved) {
    if (device && device->render) {
        // The device counts frames, not values: a span of 960 floats is 480 stereo frames.
        device->render(device->device, interleaved.data(), static_cast<ALCsizei>(interleaved.size() / 2));
    } else {
        // Without a loopback device the caller still gets a filled buffer, of silence.
        std::ranges::fill(interleaved, 0.0f);
    }
}

// --- Instance handles -----------------------------------------------------------------------------------------

bool EventInstance::IsValid() const { return AudioSystem::HasCurrent() && AudioSystem::Current().Find(id); }

std::vector<std::string> AudioSystem::InstancePaths() const {
    std::vector<std::string> paths;
    paths.reserve(instances.size());
    for (const auto& [id, instance] : instances) {
        paths.push_back(instance->event->path);
    }
    return paths;
}

std::string EventInstance::Path() const {
    auto* instance = AudioSystem::HasCurrent() ? AudioSystem::Current().Find(id) : nullptr;
    return instance ? instance->event->path : std::string();
}

void EventInstance::Start() const {
    if (auto* instance = AudioSystem::HasCurrent() ? AudioSystem::Current().Find(id) : nullptr) {
        AudioSystem::Current().Start(*instance);
    }
}

void EventInstance::Stop(bool allowFadeOut) const {
    if (auto* instance = AudioSystem::HasCurrent() ? AudioSystem::Current().Find(id) : nullptr) {
        AudioSystem::Current().Stop(*instance, allowFadeOut);
    }
}

void EventInstance::Release() const {
    if (auto* instance = AudioSystem::HasCurrent() ? AudioSystem::Current().Find(id) : nullptr) {
        // The sound plays on; Update removes the instance once it is stopped. One released without
        // being started goes at the next update.
        instance->released = true;
    }
}

PlaybackState EventInstance::State() const {
    auto* instance = AudioSystem::HasCurrent() ? AudioSystem::Current().Find(id) : nullptr;
    // An instance that is gone reads as Stopped, so waiting for the end of a released sound works.
    return instance ? instance->state : PlaybackState::Stopped;
}

bool EventInstance::SetParameter(std::string_view name, float value) const {
    auto index = FindParameter(name);
    return index && SetParameter(*index, value);
}

bool EventInstance::SetParameter(int parameter, float value) const {
    auto* instance = AudioSystem::HasCurrent() ? AudioSystem::Current().Find(id) : nullptr;
    if (!instance || parameter < 0 || parameter >= static_cast<int>(instance->parameters.size()) || !std::isfinite(value)) {
        return false;
    }
    // The curves follow at once through Apply. Which sounds play was settled at the start, so
    // conditions on the parameter count from the next one.
    instance->parameters[parameter] = instance->event->parameters[parameter].Clamp(value);
    AudioSystem::Current().Apply(*instance);
    return true;
}

bool EventInstance::SetParameterByLabel(std::string_view name, std::string_view label) const {
    auto index = FindParameter(name);
    return index && SetParameterByLabel(*index, label);
}

bool EventInstance::SetParameterByLabel(int parameter, std::string_view label) const {
    auto* instance = AudioSystem::HasCurrent() ? AudioSystem::Current().Find(id) : nullptr;
    if (!instance || parameter < 0 || parameter >= static_cast<int>(instance->parameters.size())) {
        return false;
    }
    auto value = instance->event->parameters[parameter].LabelValue(label);
    return value && SetParameter(parameter, *value);
}

std::optional<int> EventInstance::FindParameter(std::string_view name) const {
    auto* instance = AudioSystem::HasCurrent() ? AudioSystem::Current().Find(id) : nullptr;
    int index = instance ? instance->event->FindParameter(name) : -1;
    return index >= 0 ? std::optional(index) : std::nullopt;
}

void EventInstance::SetParameters(std::span<const int> ids, std::span<const float> values) const {
    auto* instance = AudioSystem::HasCurrent() ? AudioSystem::Current().Find(id) : nullptr;
    if (!instance) {
        return;
    }
    // Extra entries of the longer list are ignored and unfit ones skipped, without a word to the
    // caller. The voices are worked out once, after all values are in.
    for (size_t i = 0; i < std::min(ids.size(), values.size()); ++i) {
        int index = ids[i];
        if (index >= 0 && index < static_cast<int>(instance->parameters.size()) && std::isfinite(values[i])) {
            instance->parameters[index] = instance->event->parameters[index].Clamp(values[i]);
        }
    }
    AudioSystem::Current().Apply(*instance);
}

std::optional<float> EventInstance::Parameter(std::string_view name) const {
    auto* instance = AudioSystem::HasCurrent() ? AudioSystem::Current().Find(id) : nullptr;
    int index = instance ? instance->event->FindParameter(name) : -1;
    return index >= 0 ? std::optional(instance->parameters[index]) : std::nullopt;
}

void EventInstance::AttachTo(Object& object) const {
    if (auto* instance = AudioSystem::HasCurrent() ? AudioSystem::Current().Find(id) : nullptr) {
        instance->attached = object;
        // The old position belongs to another place; measured against it, the first update could
        // give a false speed. Place puts the sound there at once, so it may start before that
        // update.
        instance->hasLastPosition = false;
        AudioSystem::Current().Place(*instance, object.GetTransform().Position(), glm::vec3(0.0f));
    }
}

void EventInstance::SetPosition(const glm::vec3& position) const {
    if (auto* instance = AudioSystem::HasCurrent() ? AudioSystem::Current().Find(id) : nullptr) {
        // Detaches first, or the next update would move the sound back to the object.
        instance->attached.Reset();
        AudioSystem::Current().Place(*instance, position, glm::vec3(0.0f));
    }
}

bool EventInstance::SetTableSound(std::string_view key) const {
    auto* instance = AudioSystem::HasCurrent() ? AudioSystem::Current().Find(id) : nullptr;
    if (!instance) {
        return false;
    }
    // Taken up by the next Start; a voice already playing keeps its sound. An unknown key clears
    // the one set before.
    instance->tableSound = AudioSystem::Current().FindTableSound(key);
    return instance->tableSound != nullptr;
}

void EventInstance::SetCallback(std::function<void(EventInstance, const AudioCallback&)> callback) const {
    if (auto* instance = AudioSystem::HasCurrent() ? AudioSystem::Current().Find(id) : nullptr) {
        // Events are queued only if a callback is set when they happen, so it must be set before
        // Start to hear of Started.
        instance->callback = std::move(callback);
    }
}

void EventInstance::SetUserData(std::any data) const {
    if (auto* instance = AudioSystem::HasCurrent() ? AudioSystem::Current().Find(id) : nullptr) {
        instance->userData = std::move(data);
    }
}

std::any EventInstance::UserData() const {
    auto* instance = AudioSystem::HasCurrent() ? AudioSystem::Current().Find(id) : nullptr;
    // Returns a copy, so changes to it do not reach the instance; SetUserData puts a new value in.
    return instance ? instance->userData : std::any();
}

}  // namespace Engine
