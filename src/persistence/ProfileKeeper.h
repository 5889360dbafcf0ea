#pragma once

#include <functional>

#include "engine/core/Task.h"
#include "engine/scene/Component.h"
#include "persistence/SaveTypes.h"

namespace Engine {
class QuitRequest;
}

namespace Taviq::Kelvor {

class ProfileSlotManager;

/// Saves the loaded company when the game is about to close, when it goes to the background, after a drive left
/// early and every few minutes of play, so that closing the window, a polite kill or a crash loses no company and
/// little of the play time on its card. Other saves follow the changes worth keeping; these only catch the rest.
class ProfileKeeper : public Engine::Component {
public:
    /// `maySave` is false while a save would keep something the player has not finished, such as a company being
    /// founded.
    void Init(ProfileSlotManager& profileSlots, std::function<bool()> maySave);

    float saveInterval = 300.0f;  ///< s of real time between two saves while nothing else saved

    /// Saves the current profile now, when there is one and it may be saved; the save runs on over the next
    /// frames. Restarts the interval.
    Engine::Task<SaveOperationResult> Save(std::string_view reason);

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

private:
    void OnQuitRequested(Engine::QuitRequest& request);
    void OnPauseChanged(bool paused);

    ProfileSlotManager* slots = nullptr;  ///< a plain service of the registry, which outlives this component
    std::function<bool()> maySave = [] { return true; };
    float sinceSave = 0.0f;  ///< s of real time
    /// The quit is held back while the last save finishes, and let through when it asks again.
    enum class Quit { Running, Saving, Saved } quit = Quit::Running;
};

}  // namespace Taviq::Kelvor
