#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "app/IInitWithApplicationManager.h"
#include "engine/core/Ref.h"
#include "framework/application/NotifyPropertyChangedComponent.h"

namespace Taviq::Kelvor {

class IPriorityPopup;

/// Lets at most one of the full-screen popups that managers raise (the tutorial's step, a mission, a revealed
/// reward, the review prompt) be open at a time, none while a screen loads, and the most urgent kind first. It only
/// asks a waiting popup to show itself, watches the instance it gets back and says when that is gone.
class PopupOrchestrator : public Application::NotifyPropertyChangedComponent, public IInitWithApplicationManager {
public:
    enum class PopupPriority : int32_t { LowPriority = -1, Tutorial = 0, Mission = 1, Revealable = 2 };

    /// A smaller number is shown first.
    std::map<PopupPriority, int> priorities{
        {PopupPriority::Tutorial, 0}, {PopupPriority::Mission, 1}, {PopupPriority::Revealable, 2}, {PopupPriority::LowPriority, 3}};

    void InitDependencies(ApplicationManager& applicationManager) override;
    /// Starts the frame step: nothing is shown before the services are wired.
    void Init(ApplicationManager& applicationManager) override;

    /// Queues `popup` (again, when it is queued already). A popup destroyed while it waits, for instance with its
    /// screen, is dropped and never called.
    void RequestPopup(IPriorityPopup& popup);
    [[nodiscard]] size_t QueuedCount() const { return popupQueue.size(); }
    [[nodiscard]] IPriorityPopup* CurrentPopup() const { return currentPopup.Get(); }

    void LateUpdate() override;

protected:
    void Awake() override;

private:
    [[nodiscard]] bool IsLoading() const;
    [[nodiscard]] int OrderOf(IPriorityPopup& popup) const;

    Engine::Ref<ApplicationManager> applicationManager;
    std::vector<Engine::Ref<IPriorityPopup>> popupQueue;
    Engine::Ref<IPriorityPopup> currentPopup;
    Engine::Ref<Engine::Object> currentPopupInstance;
    bool running = false;
};

/// A popup that waits for its turn with the orchestrator; implemented by bindings, which are held weakly.
class IPriorityPopup {
public:
    virtual ~IPriorityPopup() = default;
    [[nodiscard]] virtual PopupOrchestrator::PopupPriority Priority() const = 0;
    /// Its turn has come: it makes and returns its instance (or null).
    virtual Engine::Object* ShowCallback() = 0;
    /// The instance is gone; it may request again.
    virtual void HideCallback() = 0;
};

}  // namespace Taviq::Kelvor
