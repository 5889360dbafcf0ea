#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "framework/binding/BindBase.h"
#include "framework/binding/Instantiator.h"

namespace Engine {
class ClipPlayer;
class Template;
class VideoPlayer;
struct VideoClip;
}  // namespace Engine

namespace Taviq::Bindings {

/// Plays the clips of the clip player on its object forwards while the data says so and backwards when it stops
/// saying so, turning round from where a running clip is. Enabled, it shows the end pose (active) or the start pose
/// (inactive) at once, and an active one replays from the start at its first update.
class BindAnimation : public BindBase {
public:
    bool inverted = false;
    /// Plays backwards on becoming inactive; without it the clips just stop.
    bool InvertOnInactive = true;

    [[nodiscard]] bool IsActive() { return IsVisible() != inverted; }

protected:
    BindAnimation() : BindBase(UpdatePass::Content) {}
    [[nodiscard]] virtual bool IsVisible() = 0;

    void Awake() override;
    void OnEnable() override;
    bool BindingUpdate() override;

private:
    Engine::Ref<Engine::ClipPlayer> theAnimation;
    bool wasActive = false;
};

/// Holds the clips of the clip player on its object at a share of their length, 0 to 1.
class BindAnimationTime : public BindBase {
protected:
    BindAnimationTime() : BindBase(UpdatePass::Content) {}
    [[nodiscard]] virtual float NormalizedTime() = 0;

    void Awake() override;
    bool BindingUpdate() override;

private:
    Engine::Ref<Engine::ClipPlayer> theAnimation;
};

/// Plays the clips of the clip player on its object once from the start on `Play`, and on every later evaluation.
/// Enabled or disabled, it rests on the clips' end pose.
class BindOneShotAni : public BindBase {
public:
    /// The first clip plays when the binding is enabled.
    bool playAutomatically = false;

    void Play();

protected:
    BindOneShotAni() : BindBase(UpdatePass::Content) {}

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    bool BindingUpdate() override;

private:
    void Rewind();

    Engine::Ref<Engine::ClipPlayer> theAnimation;
    bool playAnimation = false;
};

/// The base of a visual effect that stands as the child of a holder object; stopping it removes the holder.
class EffectAsset : public Engine::Component {
public:
    /// Destroys the holder, with the effect in it.
    void StopEffect();
    /// The same after `seconds` of game time.
    void StopEffect(float seconds);
};

/// A copy of an effect under its object, made once and then shown and hidden with the binding.
class BindEffect : public BindBase {
public:
    IInstantiator* instantiator = &instantiatorProxy;
    [[nodiscard]] std::vector<IoC::InjectAttribute> InjectedMembers() const override { return {{"instantiator", instantiator}}; }

protected:
    BindEffect() : BindBase(UpdatePass::Content) {}
    /// The effect's template; none makes nothing.
    [[nodiscard]] virtual const Engine::Template* Effect() = 0;
    /// Prepares the copy while it is still inactive.
    virtual void InitInstance(Engine::Object& copy) { (void)copy; }
    [[nodiscard]] IInstantiator* Instantiator() const { return instantiator; }
    [[nodiscard]] const Engine::Ref<Engine::Object>& Instance() const { return instance; }

    void OnEnable() override;
    void OnDisable() override;
    bool BindingUpdate() override;

private:
    void MakeCopy();

    IstantiatorProxy instantiatorProxy;
    Engine::Ref<Engine::Object> instance;
    bool isInstaniated = false;
};

/// Plays the data's film on the video player of its object while the data allows it, and stops it otherwise. A
/// player that plays by itself when enabled plays at the first update whatever the data says.
class BindVideo : public BindBase {
public:
    [[nodiscard]] bool IsPlaying();

protected:
    BindVideo() : BindBase(UpdatePass::Content) {}
    [[nodiscard]] virtual bool CanPLay() = 0;
    [[nodiscard]] virtual std::shared_ptr<const Engine::VideoClip> VideoClip() = 0;
    /// The film reached its end.
    virtual void OnVideoStopped() {}
    virtual void OnVideoStarted() {}

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    bool BindingUpdate() override;

private:
    void LoopPointReached(Engine::VideoPlayer& player);
    void Started(Engine::VideoPlayer& player);

    Engine::Ref<Engine::VideoPlayer> vp;
    bool playOnAwake = false;
};

/// The volume of a mixer bus of the sound, such as the music's on a settings screen.
class BindAudioLevel : public BindBase {
protected:
    BindAudioLevel() : BindBase(UpdatePass::Content) {}
    [[nodiscard]] virtual float Volume() = 0;  ///< 0 and up; 1 is as mixed
    [[nodiscard]] virtual std::string BusPath() = 0;

    void OnEnable() override;
    /// An unknown bus is an error naming the path.
    bool BindingUpdate() override;

private:
    std::optional<Engine::AudioBus> bus;
};

}  // namespace Taviq::Bindings
