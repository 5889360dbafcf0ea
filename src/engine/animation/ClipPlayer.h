#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/Clip.h"
#include "engine/animation/PoseBinder.h"
#include "engine/scene/Component.h"

namespace Engine {

namespace Detail {
class AnimationSystem;
}

/// One clip in a player, with its own time, speed and wrap.
struct ClipState {
    std::string name;
    std::shared_ptr<const Clip> clip;
    float time = 0.0f;   ///< s; a clip that plays once runs from 0 to its length
    float speed = 1.0f;  ///< negative plays backwards
    WrapMode wrap = WrapMode::Once;
    bool playing = false;

    [[nodiscard]] float Length() const { return clip ? clip->Length() : 0.0f; }
};

/// Plays named clips on its object and the parts below it, one at a time. A clip that plays once stops at the end
/// it runs into (its length forwards, 0 backwards) and holds that pose. Its events are messages to the object.
class ClipPlayer : public Component {
public:
    /// Game time, or real time that runs on while the game is paused.
    bool useRealTime = false;

    /// Adds a clip under `name`, replacing one of that name; its wrap is the clip's.
    void AddClip(std::shared_ptr<const Clip> clip, std::string name);
    /// The state of that name, or null.
    [[nodiscard]] ClipState* State(std::string_view name);
    [[nodiscard]] std::vector<ClipState*> States();

    /// Plays that clip from its start (the caller may set its time and speed after) and stops the others; false
    /// when there is no clip of that name.
    bool Play(std::string_view name);
    void Stop();
    [[nodiscard]] bool IsPlaying() const;
    [[nodiscard]] bool IsPlaying(std::string_view name) const;

    /// A named float value of the playing clips.
    [[nodiscard]] float Value(std::string_view name) const;

    /// Runs the clips on by `seconds`; the engine calls it every frame.
    void Advance(float seconds);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    std::shared_ptr<Detail::AnimationSystem> system;
    std::vector<std::unique_ptr<ClipState>> states;
    std::vector<char> fresh;  // a state started since the last advance
    Detail::PoseBinder binder;
    bool bound = false;
    std::map<std::string, float, std::less<>> values;
};

}  // namespace Engine
