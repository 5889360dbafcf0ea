#pragma once

#include <optional>

#include <glm/vec2.hpp>

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

namespace Engine {
class RectTransform;
class ScrollView;
}  // namespace Engine

namespace Taviq::Application::UI {

/// Sits beside a scroll view and scrolls it so that an element of its content comes into view, at once or by an
/// eased glide over the next frames. After a drag with the mouse the view glides back to the element last shown.
class ScrollRectController : public Engine::Component {
public:
    glm::vec2 showOffset{0.0f};    ///< added to the element's position, content units
    float speedFactor = 4.0f;      ///< progress per second of game time
    bool sinerpAnimation = false;  ///< a sine ease; a smoothstep without

    /// Nothing happens for no target. An axis on which the view cannot scroll keeps its position.
    void Show(Engine::RectTransform* target, bool immediate);

    /// The viewport's size, and how far the content can scroll on each axis (content units).
    [[nodiscard]] glm::vec2 ViewSize() const;
    [[nodiscard]] glm::vec2 InnerSize() const;
    /// 0 to 1 while a glide runs; 1 when none does.
    [[nodiscard]] float Progress() const { return progress; }

    void Update() override;

protected:
    void Awake() override;

private:
    /// Writes `position` (content units) as the view's normalised position, on the axes that scroll.
    void Apply(glm::vec2 position);

    Engine::Ref<Engine::ScrollView> scrollRect;
    std::optional<glm::vec2> startPosition;
    std::optional<glm::vec2> targetPosition;
    float progress = 1.0f;
    Engine::Ref<Engine::RectTransform> activeTarget;
    bool mouseHeld = false;  ///< in the last frame
};

}  // namespace Taviq::Application::UI
