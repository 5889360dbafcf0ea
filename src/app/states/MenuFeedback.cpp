/*
 * Plays a menu sound or shows an error popup, and does nothing when the sound system or popup
 * service is absent.
 */
#include "app/states/MenuFeedback.h"

#include "engine/audio/AudioSystem.h"
#include "ui/PopupManager.h"

namespace Taviq::Kelvor::MenuFeedback {

void PlaySound(std::string_view event) {
    if (!event.empty() && Engine::AudioSystem::HasCurrent()) {
        Engine::AudioSystem::Current().PlayOneShot(std::string(event));
    }
}

// Takes both texts by value, because the coroutine may outlive the caller's arguments while it
// waits.
Engine::Task<> ShowError(PopupManager* popups, std::string title, std::string message) {
    if (popups == nullptr) {
        co_return;
    }
    auto shown = popups->CreateGenericPopup(std::move(title), std::move(message), true, PopupType::Error, PopupResolutions::Confirm,
                                            PopupContext::Neutral);
    co_await shown;
}

}  // namespace Taviq::Kelvor::MenuFeedback
