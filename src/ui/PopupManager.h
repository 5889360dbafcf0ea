#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/IInitWithApplicationManager.h"
#include "engine/core/Ref.h"
#include "engine/core/Task.h"
#include "engine/text/TextArgs.h"
#include "engine/ui/Sprite.h"
#include "framework/application/NotifyPropertyChangedComponent.h"

namespace Engine {
class Canvas;
class Template;
}  // namespace Engine

namespace Taviq::Kelvor {

/// Chooses the popup's icon.
enum class PopupType : int32_t { Info = 0, Warning = 1, Error = 2 };
/// Chooses the buttons: one, two, or none (a wait notice that only code closes).
enum class PopupResolutions : int32_t { Confirm = 0, ConfirmRefuse = 1, Wait = 2 };
/// Passed with every request; the look does not depend on it.
enum class PopupContext : int32_t { Positive = 0, Negative = 1, Neutral = 2 };

/// One popup request, and the data context of the popup on screen.
struct GenericPopupInfo {
    Engine::Sprite Icon;
    std::string Title;
    std::string Content;
    /// Localised: "confirm", and "refuse" for two buttons.
    std::vector<std::string> Buttons;
    /// Close the popup, then run the caller's answer. Never empty.
    std::function<void()> AcceptCallback;
    std::function<void()> CancelCallback;
    PopupResolutions Resolution = PopupResolutions::Confirm;
};

/// The component on the popup template's root: it holds its request as the data context of its object, so that
/// the popup's bindings show it and call its answers.
class GenericPopup : public Engine::Component {
public:
    [[nodiscard]] const std::shared_ptr<GenericPopupInfo>& Info() const { return info; }
    void Init(std::shared_ptr<GenericPopupInfo> popup);

private:
    std::shared_ptr<GenericPopupInfo> info;
};

/// Queues the game's messages, confirmations and wait notices, and shows them one at a time, first come first
/// shown, on its own canvas above every screen.
class PopupManager : public Application::NotifyPropertyChangedComponent, public IInitWithApplicationManager {
public:
    /// One icon for each `PopupType`.
    std::vector<Engine::Sprite> icons;
    Engine::Ref<Engine::Canvas> canvas;
    /// A template whose root carries a `GenericPopup`; content keeps it for the whole run.
    const Engine::Template* genericPopup = nullptr;

    void InitDependencies(ApplicationManager&) override {}
    void Init(ApplicationManager&) override {}

    /// A popup is on screen; queued ones do not count.
    [[nodiscard]] bool IsAnyPopupActive() const { return static_cast<bool>(currentPopup); }
    /// A popup is on screen, or was answered in this frame: the key that answered it (Esc, B) has done its work and
    /// should open or close nothing else.
    [[nodiscard]] bool IsAnyPopupActiveThisFrame() const;
    /// Queues a popup and returns its request, or nothing (logged) when its type has no icon. With `localize` the
    /// title and the content are keys of the string tables, filled with `args`.
    std::shared_ptr<GenericPopupInfo> CreateGenericPopup(std::string title, std::string content, bool localize, PopupType type,
                                                         PopupResolutions resolution, PopupContext context,
                                                         std::function<void()> acceptCallback, std::function<void()> cancelCallback,
                                                         const Engine::TextArgs& args = {});
    /// The same, answered by a task: true for the confirm button, false for refuse. A type without an icon gives
    /// false at once, so that the awaiting action ends.
    Engine::Task<bool> CreateGenericPopup(std::string title, std::string content, bool localize, PopupType type,
                                          PopupResolutions resolution, PopupContext context, const Engine::TextArgs& args = {});
    /// Closes the popup as accepted when it is on screen; otherwise takes it out of the queue without an answer.
    void RemovePopup(const std::shared_ptr<GenericPopupInfo>& popup);

    [[nodiscard]] size_t QueuedCount() const { return popupsQueue.size(); }

    void Update() override;

private:
    /// Closes `record` when it is the head of the queue; any other is left alone.
    void ClosePopup(const GenericPopupInfo* record);

    Engine::Ref<GenericPopup> currentPopup;
    int64_t closedFrame = -1;                                   ///< the frame in which the last popup on screen closed
    std::deque<std::shared_ptr<GenericPopupInfo>> popupsQueue;  ///< the head is the one on screen
};

}  // namespace Taviq::Kelvor
