#pragma once

#include <memory>
#include <string>

#include "engine/core/Event.h"
#include "engine/scene/Component.h"

namespace Engine {

/// A film by name and length. The game ships no decoder: a clip plays as its length of time passing, with the same
/// events as a real film, and shows no picture.
struct VideoClip {
    std::string name;
    double length = 0.0;  ///< s
};

/// Plays a video clip on the engine's clock. `Started` is raised at the player's first update after `Play`, from
/// which the clip's time runs; `LoopPointReached` when it reaches the clip's end, after which the player stops, or, with
/// `isLooping`, runs the clip again from its start.
class VideoPlayer : public Component {
public:
    /// Plays the clip whenever the player is enabled.
    bool playOnAwake = true;
    bool isLooping = false;
    /// Real time, which runs on while the game is paused, in place of game time.
    bool useRealTime = false;

    Event<VideoPlayer&> Started;
    Event<VideoPlayer&> LoopPointReached;

    [[nodiscard]] const std::shared_ptr<const VideoClip>& Clip() const { return clip; }
    /// Another clip stops the player.
    void SetClip(std::shared_ptr<const VideoClip> value);

    /// Plays the clip from its start; nothing without a clip, and nothing more while it plays already.
    void Play();
    /// Stops and goes back to the start.
    void Stop();
    [[nodiscard]] bool IsPlaying() const { return playing; }
    [[nodiscard]] double Time() const { return time; }                         ///< s into the clip
    [[nodiscard]] double Length() const { return clip ? clip->length : 0.0; }  ///< s

    void Update() override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    std::shared_ptr<const VideoClip> clip;
    bool playing = false;
    bool startPending = false;
    double time = 0.0;  ///< s
};

}  // namespace Engine
