#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

#include <glm/vec2.hpp>

namespace Engine {
class CanvasGroup;
class ClipPlayer;
class Material;
class RectTransform;
class UiImage;
}  // namespace Engine

namespace Taviq::Kelvor {

/// Flashes its image up whenever its object is activated and fades it out, in real time, then deactivates the
/// object. It hides its object at its first activation, so the object must start active.
class EnableFadeOut : public Engine::Component {
public:
    float waitBeforeFadeSeconds = 0.0f;  ///< s
    float fadeTimeSeconds = 1.0f;        ///< s

    void Update() override;

protected:
    void Awake() override;
    void OnEnable() override;

private:
    Engine::Ref<Engine::UiImage> target;
    glm::vec4 startcolor{1.0f};
    float waited = 0.0f;   ///< s
    float elapsed = 0.0f;  ///< s
};

/// Fades a group in whenever its object is activated, in real time, with a smooth step.
class CanvasGroupFadeIn : public Engine::Component {
public:
    Engine::Ref<Engine::CanvasGroup> target;  ///< the group on the object when not set
    float waitBeforeFadeSeconds = 0.0f;       ///< s
    float fadeTimeSeconds = 0.25f;            ///< s

    void Update() override;

protected:
    void Awake() override;
    void OnEnable() override;

private:
    float waited = 0.0f;   ///< s
    float elapsed = 0.0f;  ///< s
    bool running = false;
};

/// Slides the children of its object in from the screen's edges as a value of the clip player on its object goes
/// from 0 to 1, and out again as it falls: each child leaves by the edge its anchors are nearest to (the middle goes
/// up). Only the children's offsets move, so the layout still places them and a resized screen keeps them right.
/// The group on the object fades with it; fully out, the children are switched off and leave the focus.
class SlideInFromEdges : public Engine::Component {
public:
    std::string valueName = "SlideIn";
    float distance = 320.0f;  ///< units a child travels

    /// The share shown, 0 (out) to 1 (in).
    [[nodiscard]] float Shown() const { return shown; }

    void LateUpdate() override;

protected:
    void Awake() override;
    void Start() override;

private:
    struct Slide {
        Engine::Ref<Engine::RectTransform> rect;
        glm::vec2 rest{0.0f};       ///< units, where the layout has it
        glm::vec2 direction{0.0f};  ///< towards its edge
    };
    Engine::Ref<Engine::ClipPlayer> player;
    Engine::Ref<Engine::CanvasGroup> group;
    std::vector<Slide> slides;
    float shown = 1.0f;
    bool arriving = true;  ///< coming in or in, rather than going
};

/// Plays a sound once each time its object is activated.
class PlaySoundOnEnable : public Engine::Component {
public:
    std::string eventReference;  ///< an event path of the sound banks; empty plays nothing

protected:
    void OnEnable() override;
    void OnDisable() override { hasPlayed = false; }

private:
    bool hasPlayed = false;
};

/// One animation of a sprite-sheet material.
struct FramedAnimationDefinition {
    std::string key;
    int animState = 0;
    float frameRate = 10.0f;  ///< frames a second
    int frameCount = 1;
    bool operator==(const FramedAnimationDefinition&) const = default;
};

/// Plays frame animations of a sprite-sheet material ("_AnimState", "_CurrentAnimationFrame"), advanced by the
/// time its owner passes. An animation holds its last frame at its end.
class FramedAnimationController {
public:
    FramedAnimationController(std::vector<FramedAnimationDefinition> definitions, std::shared_ptr<Engine::Material> material);

    bool Paused = false;

    [[nodiscard]] int GetIndexForKey(std::string_view key) const;
    /// Throws std::invalid_argument "Invalid animation!" for an index that names no animation.
    void PlayAnimation(int index, bool startPaused);
    void PlayAnimation(int index) { PlayAnimation(index, Paused); }
    void PlayAnimation(std::string_view key, bool startPaused) { PlayAnimation(GetIndexForKey(key), startPaused); }
    void PlayAnimation(std::string_view key) { PlayAnimation(GetIndexForKey(key), Paused); }
    void Update(float deltaTime);  ///< s

    [[nodiscard]] int CurrentAnimationIndex() const { return Current() != nullptr ? currentAnim : -1; }
    [[nodiscard]] std::optional<std::string> CurrentAnimationKey() const;
    [[nodiscard]] bool CurrentAnimationRunning() const;
    [[nodiscard]] float CurrentTime() const { return currentTime; }

private:
    [[nodiscard]] const FramedAnimationDefinition* Current() const;
    void WriteFrame(float time);

    std::vector<FramedAnimationDefinition> anims;
    std::shared_ptr<Engine::Material> targetMaterial;
    int currentAnim = -1;
    float currentTime = 0.0f;  ///< s
};

}  // namespace Taviq::Kelvor

template <>
struct std::hash<Taviq::Kelvor::FramedAnimationDefinition> {
    size_t operator()(const Taviq::Kelvor::FramedAnimationDefinition& d) const noexcept {
        size_t h = std::hash<std::string>{}(d.key);
        for (size_t part : {std::hash<int>{}(d.animState), std::hash<float>{}(d.frameRate), std::hash<int>{}(d.frameCount)}) {
            h ^= part + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
        }
        return h;
    }
};
