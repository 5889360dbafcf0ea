/*
 * Holds popup requests in a queue and turns the head into an object on screen. Creating a popup
 * only appends its record; a later Update instantiates the template for the head when nothing is
 * shown. The head stays in the queue while it is on screen, so currentPopup tells whether the
 * front record is shown or still waiting. An answer runs through the record's callbacks, which
 * close the popup before they call the requester.
 */
#include "ui/PopupManager.h"

#include <algorithm>

#include "engine/assets/Template.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/Object.h"
#include "engine/text/Localization.h"
#include "engine/ui/Canvas.h"
#include "framework/binding/DataContext.h"

namespace Taviq::Kelvor {

void GenericPopup::Init(std::shared_ptr<GenericPopupInfo> popup) {
    info = std::move(popup);
    Application::UI::DataContext::AssignData(Owner(), info);
}

std::shared_ptr<GenericPopupInfo> PopupManager::CreateGenericPopup(std::string title, std::string content, bool localize, PopupType type,
                                                                   PopupResolutions resolution, PopupContext,
                                                                   std::function<void()> acceptCallback,
                                                                   std::function<void()> cancelCallback, const Engine::TextArgs& args) {
    // A type without an icon is refused before anything is queued: with three icons 0 to 2 pass
    // and 3 returns null, so callers must test the result.
    auto index = static_cast<size_t>(type);
    if (static_cast<int32_t>(type) < 0 || index >= icons.size()) {
        Engine::Log::Error("Popup icon was not found in PopupManagers list");
        return nullptr;
    }
    auto info = std::make_shared<GenericPopupInfo>();
    info->Icon = icons[index];
    info->Resolution = resolution;
    // Without localize the texts are used as given and args has no effect; the button labels below
    // come from the string tables either way.
    info->Title = localize ? Engine::Localization::Get(title, args) : std::move(title);
    info->Content = localize ? Engine::Localization::Get(content, args) : std::move(content);
    info->Buttons.push_back(Engine::Localization::Get("ui_popup_confirm"));
    if (resolution != PopupResolutions::Confirm) {
        info->Buttons.push_back(Engine::Localization::Get("ui_popup_refuse"));
    }
    // A popup is answered once: a second press in the frame of the first (a tap and Enter, two fingers on its two
    // buttons) would otherwise close the popup queued behind it unseen and leave the action that awaits it hanging.
    Engine::Ref<PopupManager> self(*this);
    // Both callbacks share this flag through the pointer, so copies of either std::function see
    // the same answer.
    auto answered = std::make_shared<bool>(false);
    // A plain pointer, because a shared one captured by the record's own callbacks would form a
    // cycle and keep the record alive for good. It serves only for comparison.
    const GenericPopupInfo* record = info.get();
    info->AcceptCallback = [self, answered, record, accept = std::move(acceptCallback)] {
        if (*answered) {
            return;
        }
        *answered = true;
        if (self) {
            self->ClosePopup(record);
        }
        // Runs after the close, so a popup requested from here joins a queue that no longer holds
        // this one.
        if (accept) {
            accept();
        }
    };
    info->CancelCallback = [self, answered, record, cancel = std::move(cancelCallback)] {
        if (*answered) {
            return;
        }
        *answered = true;
        if (self) {
            self->ClosePopup(record);
        }
        if (cancel) {
            cancel();
        }
    };
    popupsQueue.push_back(info);
    return info;
}

Engine::Task<bool> PopupManager::CreateGenericPopup(std::string title, std::string content, bool localize, PopupType type,
                                                    PopupResolutions resolution, PopupContext context, const Engine::TextArgs& args) {
    Engine::TaskCompletionSource<bool> answer;
    auto queued = CreateGenericPopup(
        std::move(title), std::move(content), localize, type, resolution, context, [answer]() mutable { answer.SetResult(true); },
        [answer]() mutable { answer.SetResult(false); }, args);
    if (!queued) {
        answer.SetResult(false);  // no popup will ever answer: the awaiting action must still end
    }
    return answer.GetTask();
}

void PopupManager::RemovePopup(const std::shared_ptr<GenericPopupInfo>& popup) {
    if (!popup) {
        return;
    }
    // A shown popup goes through its own callback, so the requester gets its answer and ClosePopup
    // does the removal. A head that Update has not shown yet counts as waiting and is erased
    // below.
    if (currentPopup && !popupsQueue.empty() && popupsQueue.front() == popup) {
        popup->AcceptCallback();
        return;
    }
    auto found = std::ranges::find(popupsQueue, popup);
    if (found != popupsQueue.end() && !(found == popupsQueue.begin() && currentPopup)) {
        popupsQueue.erase(found);
    }
}

void PopupManager::ClosePopup(const GenericPopupInfo* record) {
    if (popupsQueue.empty() || popupsQueue.front().get() != record) {
        return;  // not the one on screen: nothing to close
    }
    if (currentPopup) {
        currentPopup->Owner().Destroy();
    }
    popupsQueue.pop_front();
    // Only a popup that was really on screen marks the frame; a record answered before it was
    // shown does not.
    if (currentPopup) {
        closedFrame = Engine::Time::Frame();
    }
    currentPopup.Reset();
}

// After a close in frame 120 this stays true for the rest of frame 120, and in 121 it depends on
// currentPopup alone.
bool PopupManager::IsAnyPopupActiveThisFrame() const { return IsAnyPopupActive() || closedFrame == Engine::Time::Frame(); }

void PopupManager::Update() {
    if (popupsQueue.empty() || currentPopup || genericPopup == nullptr) {
        return;
    }
    Engine::Object& parent = canvas ? canvas->Owner() : Owner();
    std::shared_ptr<GenericPopupInfo> head = popupsQueue.front();
    Engine::Object& instance = genericPopup->Instantiate(parent, [&](Engine::Object& copy) {
        auto popup = copy.GetComponent<GenericPopup>();
        // A root without the component gets one, since currentPopup would otherwise stay empty and
        // each Update would instantiate the head again.
        if (!popup) {
            popup = Engine::Ref<GenericPopup>(copy.AddComponent<GenericPopup>());
        }
        popup->Init(head);
    });
    currentPopup = instance.GetComponent<GenericPopup>();
}

}  // namespace Taviq::Kelvor
