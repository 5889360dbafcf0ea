/*
 * Drives clip players, effect copies, video players and mixer buses from values that subclasses
 * supply through virtual calls. Components are looked up in Awake, OnEnable sets a starting state
 * or takes hold of a resource, and BindingUpdate applies the current data. The clip bindings steer
 * playback by writing time, speed and the playing flag into the player's clip states. The
 * lifecycle overrides also call their BindBase counterparts.
 */
#include "framework/binding/PlaybackBindings.h"

#include <stdexcept>

#include "engine/animation/ClipPlayer.h"
#include "engine/assets/Template.h"
#include "engine/render/VideoPlayer.h"
#include "engine/scene/Object.h"

namespace Taviq::Bindings {
namespace {

/// Puts every clip of `player` at `share` of its length (0 to 1) and shows that pose, playing nothing after.
void ShowPose(Engine::ClipPlayer& player, float share) {
    for (Engine::ClipState* state : player.States()) {
        state->playing = true;
        state->speed = 0.0f;
        // With share 1 a clip of 2 s is put at 2 s, with share 0 at its start.
        state->time = share * state->Length();
    }
    // A zero step at speed 0 applies the times just set without moving them on.
    player.Advance(0.0f);
    player.Stop();
}

}  // namespace

// BindAnimation

void BindAnimation::Awake() {
    BindBase::Awake();
    theAnimation = GetComponent<Engine::ClipPlayer>();
}

void BindAnimation::OnEnable() {
    if (theAnimation) {
        ShowPose(*theAnimation, IsActive() ? 1.0f : 0.0f);
    }
    wasActive = false;  // so an active binding replays its clips at the first update
    BindBase::OnEnable();
}

bool BindAnimation::BindingUpdate() {
    bool active = IsActive();
    // Only a change of the active state touches the clips, so repeated updates do not restart
    // them. After enabling, an inactive binding stops here and keeps its start pose.
    if (active == wasActive) {
        return false;
    }
    wasActive = active;
    if (!active && !InvertOnInactive) {
        theAnimation->Stop();
        return false;
    }
    // Read before the loop, because the loop itself marks clips as playing.
    bool running = theAnimation->IsPlaying();
    for (Engine::ClipState* state : theAnimation->States()) {
        if (!running) {
            // An idle player starts from the end it will leave: 0 going forwards, the full length
            // going backwards. A clip still running, say at 0.4 s, keeps that time and only
            // changes direction.
            state->time = active ? 0.0f : state->Length();
        }
        state->playing = true;
        state->speed = active ? 1.0f : -1.0f;  // a running clip turns round where it is
    }
    return false;
}

// BindAnimationTime

void BindAnimationTime::Awake() {
    BindBase::Awake();
    theAnimation = GetComponent<Engine::ClipPlayer>();
    if (theAnimation) {
        for (Engine::ClipState* state : theAnimation->States()) {
            state->speed = 0.0f;
            state->playing = true;
        }
    }
}

bool BindAnimationTime::BindingUpdate() {
    float share = NormalizedTime();
    for (Engine::ClipState* state : theAnimation->States()) {
        // Speed 0 leaves the data as the only thing that moves the clip: a share of 0.25 puts a 2
        // s clip at 0.5 s.
        state->speed = 0.0f;
        state->playing = true;
        state->time = share * state->Length();
    }
    theAnimation->Advance(0.0f);
    return false;
}

// BindOneShotAni

void BindOneShotAni::Awake() {
    BindBase::Awake();
    theAnimation = GetComponent<Engine::ClipPlayer>();
    if (theAnimation) {
        for (Engine::ClipState* state : theAnimation->States()) {
            state->wrap = Engine::WrapMode::Once;
        }
    }
}

void BindOneShotAni::Rewind() {
    if (theAnimation) {
        theAnimation->Stop();
        ShowPose(*theAnimation, 1.0f);
    }
}

void BindOneShotAni::OnEnable() {
    Rewind();
    // Set after the rewind and before the base is enabled; it also drops a request left over from
    // an earlier Play.
    playAnimation = playAutomatically;
    BindBase::OnEnable();
}

void BindOneShotAni::OnDisable() {
    Rewind();
    BindBase::OnDisable();
}

void BindOneShotAni::Play() {
    // The flag stays set after this evaluation, which is why later evaluations restart the clips
    // until the next enabling resets it.
    playAnimation = true;
    Evaluate();
}

bool BindOneShotAni::BindingUpdate() {
    if (!playAnimation) {
        return false;
    }
    theAnimation->Stop();
    for (Engine::ClipState* state : theAnimation->States()) {
        state->time = 0.0f;
        state->speed = 1.0f;
        state->playing = true;
    }
    return false;
}

// EffectAsset, BindEffect

void EffectAsset::StopEffect() {
    // An effect without a parent is left as it is.
    if (Engine::Object* holder = Owner().ParentPointer()) {
        holder->Destroy();
    }
}

void EffectAsset::StopEffect(float seconds) {
    Invoke(seconds, [this] { StopEffect(); });
}

void BindEffect::MakeCopy() {
    const Engine::Template* effect = Effect();
    if (effect == nullptr) {
        return;
    }
    // Set before the copy is attempted, so an attempt that returns null or throws is not repeated.
    // Without a template the flag stays false, and a later update tries again.
    isInstaniated = true;
    Engine::Object* copy =
        InstantiatorUtil::Instantiate(*instantiator, *effect, Owner(), [this](Engine::Object& made) { InitInstance(made); });
    if (copy != nullptr) {
        instance = Engine::Ref<Engine::Object>::Of(*copy);
    }
}

void BindEffect::OnEnable() {
    // The flag records the attempt, while the reference tells whether the copy still exists; a
    // copy destroyed elsewhere is not made anew.
    if (isInstaniated) {
        if (instance) {
            instance->SetActive(true);
        }
    } else {
        MakeCopy();
    }
    BindBase::OnEnable();
}

void BindEffect::OnDisable() {
    if (instance) {
        instance->SetActive(false);
    }
    BindBase::OnDisable();
}

bool BindEffect::BindingUpdate() {
    if (!isInstaniated) {
        MakeCopy();
    }
    return false;
}

// BindVideo

void BindVideo::Awake() {
    BindBase::Awake();
    vp = GetComponent<Engine::VideoPlayer>();
    if (vp) {
        playOnAwake = vp->playOnAwake;
    }
}

void BindVideo::OnEnable() {
    BindBase::OnEnable();
    if (vp) {
        vp->LoopPointReached.Add(*this, &BindVideo::LoopPointReached);
        vp->Started.Add(*this, &BindVideo::Started);
    }
}

void BindVideo::OnDisable() {
    BindBase::OnDisable();
    if (vp) {  // held only while enabled, or every enabling would add another call
        vp->LoopPointReached.Remove(*this, &BindVideo::LoopPointReached);
        vp->Started.Remove(*this, &BindVideo::Started);
    }
}

void BindVideo::LoopPointReached(Engine::VideoPlayer&) { OnVideoStopped(); }

void BindVideo::Started(Engine::VideoPlayer&) { OnVideoStarted(); }

bool BindVideo::IsPlaying() { return CanPLay() && vp && vp->IsPlaying(); }

bool BindVideo::BindingUpdate() {
    // While playOnAwake is set, CanPLay is not asked. The flag is used up by the first update and
    // read from the player only in Awake, so enabling the binding again does not bring it back.
    bool play = playOnAwake || CanPLay();
    playOnAwake = false;
    if (play) {
        vp->SetClip(VideoClip());
        vp->Play();
    } else {
        vp->Stop();
    }
    return true;
}

// BindAudioLevel

void BindAudioLevel::OnEnable() {
    // The bus is looked up once per enabling, so a path that changes later takes effect at the
    // next one. Without a sound system the bus stays empty, and the update throws.
    bus = Engine::AudioSystem::HasCurrent() ? Engine::AudioSystem::Current().FindBus(BusPath()) : std::nullopt;
    BindBase::OnEnable();
}

bool BindAudioLevel::BindingUpdate() {
    if (!bus || !bus->IsValid()) {
        throw std::invalid_argument("Mixer does not Contain a BUs with path: " + BusPath());
    }
    bus->SetVolume(Volume());
    return false;
}

}  // namespace Taviq::Bindings
