/*
 * Runs named clips on the owning object. Enabling registers the player with the world's animation
 * system, Play picks one state and rewinds it, and Advance moves its time on, poses the object and
 * then sends the events passed. `states` and `fresh` run in parallel by index, so they must grow
 * together.
 */
#include "engine/animation/ClipPlayer.h"

#include <algorithm>

#include "engine/animation/AnimationSystem.h"
#include "engine/core/Log.h"
#include "engine/scene/Object.h"

namespace Engine {

void ClipPlayer::OnEnable() {
    system = Detail::AnimationSystem::Of(GetWorld());
    system->Add(*this);
}

void ClipPlayer::OnDisable() {
    if (system) {
        system->Remove(*this);
        system.reset();
    }
}

void ClipPlayer::AddClip(std::shared_ptr<const Clip> clip, std::string name) {
    if (!clip) {
        Log::Error("clip player on '{}' was given no clip for '{}'", Owner().Name(), name);
        return;
    }
    // Replacing keeps the ClipState object, so pointers handed out by State stay good, and its
    // time, speed and playing flag carry on.
    if (ClipState* existing = State(name)) {
        existing->clip = clip;
        existing->wrap = clip->wrap;
        return;
    }
    auto state = std::make_unique<ClipState>();
    state->name = std::move(name);
    state->wrap = clip->wrap;
    state->clip = std::move(clip);
    states.push_back(std::move(state));
    fresh.push_back(0);
}

ClipState* ClipPlayer::State(std::string_view name) {
    for (auto& state : states) {
        if (state->name == name) {
            return state.get();
        }
    }
    return nullptr;
}

std::vector<ClipState*> ClipPlayer::States() {
    std::vector<ClipState*> all;
    all.reserve(states.size());
    for (auto& state : states) {
        all.push_back(state.get());
    }
    return all;
}

bool ClipPlayer::Play(std::string_view name) {
    ClipState* wanted = State(name);
    if (!wanted) {
        return false;
    }
    for (size_t i = 0; i < states.size(); ++i) {
        states[i]->playing = states[i].get() == wanted;
        // The mark makes the next Advance include events lying exactly at the starting time; the
        // other states lose theirs.
        fresh[i] = states[i]->playing ? 1 : 0;
    }
    wanted->time = 0.0f;
    return true;
}

void ClipPlayer::Stop() {
    for (auto& state : states) {
        state->playing = false;
    }
}

bool ClipPlayer::IsPlaying() const {
    return std::ranges::any_of(states, [](const auto& s) { return s->playing; });
}

bool ClipPlayer::IsPlaying(std::string_view name) const {
    return std::ranges::any_of(states, [&](const auto& s) { return s->playing && s->name == name; });
}

float ClipPlayer::Value(std::string_view name) const {
    auto found = values.find(name);
    return found == values.end() ? 0.0f : found->second;
}

void ClipPlayer::Advance(float seconds) {
    // The binder is reset once, at the first advance; enabling the player again does not rebind
    // it.
    if (!bound) {
        binder.Reset(Owner());
        bound = true;
    }
    Ref<ClipPlayer> self(*this);
    for (size_t i = 0; i < states.size() && self; ++i) {
        ClipState& state = *states[i];
        if (!state.playing || !state.clip) {
            continue;
        }
        float length = state.Length();
        float before = state.time;
        state.time += seconds * state.speed;
        bool once = state.wrap == WrapMode::Once;
        // A 2 s clip at 1.9 s, run on by 0.2 s at speed 1, reaches 2.1 and has ended; the clamp
        // puts it at 2, and that pose is still applied below.
        bool ended = once && ((state.speed >= 0.0f && state.time >= length) || (state.speed < 0.0f && state.time <= 0.0f));
        if (state.wrap == WrapMode::Once || state.wrap == WrapMode::ClampForever) {
            state.time = std::clamp(state.time, 0.0f, length);
        }
        Detail::PoseBinder::Pose pose;
        binder.Clear(pose);
        binder.Accumulate(*state.clip, Detail::LocalTime(*state.clip, state.wrap, state.time), 1.0f, pose);
        binder.Apply(pose, 1.0f, values);
        bool started = fresh[i] != 0;
        // Both flags are settled before the events go out, because a handler may call Play, and
        // clearing them afterwards would undo what it set.
        fresh[i] = 0;
        if (ended) {
            state.playing = false;
        }
        auto clip = state.clip;  // the events may replace it
        Detail::FireEvents(*clip, state.wrap, before, state.time, started, Owner());
    }
}

}  // namespace Engine
