/*
 * Presents ticket sales, passengers' requests and reminders during a drive. `TicketGameplay`
 * supplies the current ticket; the prefab binding creates an instance for it and assigns a copy as
 * data context, where the ticket texts find it, and the choice buttons send the answer back to the
 * module. Requests reach their bindings through the list entry's data context. Reminders are
 * counted against a remembered total, so that the pulse and the reminder display react only to new
 * ones.
 */
#include "ui/bindings/TicketBindings.h"

#include <cmath>

#include <glm/common.hpp>
#include <glm/gtc/constants.hpp>

#include "app/common/MoneyText.h"
#include "app/states/GameStateManager.h"
#include "drive/state/StateDriveRoute.h"
#include "engine/core/Time.h"
#include "engine/text/Localization.h"
#include "engine/text/TextFormat.h"
#include "engine/ui/Graphic.h"
#include "framework/binding/DataContext.h"
#include "ui/UserActionManager.h"
#include "ui/bindings/DriveEventBindings.h"
#include "ui/drive/RadialMenu.h"

namespace Taviq::Kelvor {
namespace {

std::optional<TicketData> TicketOf(const Engine::Component& binding) {
    if (auto context = Application::UI::DataContext::FindDataContext<TicketData>(binding.Owner())) {
        // Returned by value, so the texts keep their own ticket and don't depend on the context
        // staying alive.
        return *context->Value().As<TicketData>();
    }
    return std::nullopt;
}

}  // namespace

void BindPrefab_TicketGameplay_CurrentTicketOrder::Bindings() {
    BindPrefabValueType::Bindings();
    BindExternal<TicketGameplay>([this](TicketGameplay* module) { tickets = module; });
    BindExternal<GameStateManager>([this](GameStateManager* states) {
        auto* drive = StateDriveRoute::Of(states);
        // Outside a drive the reference is emptied, and `BindingUpdate` then skips the menu.
        radialMenu = drive != nullptr ? drive->Owner().GetComponentInChildren<RadialMenu>(true) : Engine::Ref<RadialMenu>();
    });
    BindExternal<UserActionManager>([this](UserActionManager* actions) { userActionManager = actions; });
}

std::optional<TicketData> BindPrefab_TicketGameplay_CurrentTicketOrder::Data() {
    return tickets != nullptr ? tickets->CurrentTicket() : std::nullopt;
}

BindPrefab_TicketGameplay_CurrentTicketOrder::UpdateResponse BindPrefab_TicketGameplay_CurrentTicketOrder::NeedsUpdate(
    const std::optional<TicketData>& oldValue, const std::optional<TicketData>& newValue) {
    // With no new ticket, `InvalidData` is reported only if there was an old one to drop; none
    // after none is no change.
    if (!newValue) {
        return oldValue ? UpdateResponse::InvalidData : UpdateResponse::SameData;
    }
    const bool same =
        oldValue && oldValue->Duration == newValue->Duration && oldValue->Type == newValue->Type && oldValue->Price == newValue->Price;
    // An equal ticket still counts as new while no instance exists, since otherwise nothing would
    // be created for it.
    return same && Instance() != nullptr ? UpdateResponse::SameData : UpdateResponse::NewData;
}

void BindPrefab_TicketGameplay_CurrentTicketOrder::InitInstance(Engine::Object& copy, const std::optional<TicketData>& data) {
    if (data) {
        // The children of the instance read the ticket from this context, through `TicketOf`.
        Application::UI::DataContext::AssignData(copy, Engine::DataValue::Copy(*data));
    }
}

bool BindPrefab_TicketGameplay_CurrentTicketOrder::BindingUpdate() {
    const bool changed = BindPrefabValueType::BindingUpdate();
    // Checked on every update while a ticket is pending, not only when it changes, so a menu
    // opened during the sale closes too.
    if (Data()) {
        // The sale takes the screen: the radial menu closes, as if the player had closed it.
        if (radialMenu && radialMenu->IsOpen()) {
            radialMenu->Hide(RadialMenu::OpenContext::Unknown, true);
        }
        // Reported whether or not a menu was open, as the block above ends before this.
        if (userActionManager != nullptr) {
            userActionManager->ReportAction(UserAction::ToggleRadialMenu);
        }
    }
    return changed;
}

void BindButton_TicketGameplay_TicketChoice::Bindings() {
    BindButton::Bindings();
    BindExternal<TicketGameplay>([this](TicketGameplay* module) { tickets = module; });
}

void BindButton_TicketGameplay_TicketChoice::OnClick() {
    if (tickets != nullptr) {
        tickets->HandlePlayerTicketChoice(ticketDuration, ticketType);  // ignored once the ticket was answered
    }
}

void BindText_TicketGameplay_TicketDuration::BindData() { ticket = TicketOf(*this); }
void BindText_TicketGameplay_TicketType::BindData() { ticket = TicketOf(*this); }
void BindText_TicketGameplay_TicketPrice::BindData() { ticket = TicketOf(*this); }
std::string BindText_TicketGameplay_TicketPrice::LocalizedText() { return ticket ? MoneyText(ticket->Price) : std::string(); }

void BindText_TicketRequest_Description::BindData() {
    auto context = Application::UI::DataContext::FindDataContext<TicketRequest>(Owner());
    // Keeps the pointer to the context's own request rather than a copy, so the request must
    // outlive its use here.
    request = context ? context->Value().As<TicketRequest>() : nullptr;
}

std::string BindText_TicketRequest_Description::LocalizedText() {
    // Without a request the text is fetched with no argument; with one, the signed satisfaction
    // fills it.
    if (request == nullptr) {
        return Engine::Localization::Get(LocalizedKey());
    }
    return Engine::Localization::Get(LocalizedKey(), {SignedAmount(request->Satisfaction)});
}

void Bind_TicketRequest_Announce::OnDisable() {
    told = nullptr;  // a pooled entry comes back with the next passenger's request
    BindBase::OnDisable();
}

void Bind_TicketRequest_Announce::BindData() {
    auto context = Application::UI::DataContext::FindDataContext<TicketRequest>(Owner());
    request = context ? context->Value().As<TicketRequest>() : nullptr;
}

void Bind_TicketRequest_Announce::Bindings() {
    BindBase::Bindings();
    BindExternal<UserActionManager>([this](UserActionManager* actions) { userActionManager = actions; });
}

bool Bind_TicketRequest_Announce::BindingUpdate() {
    // The list fetches an entry's data more than once as it shows it: a request is told once while it is shown.
    if (request != nullptr && request != told && userActionManager != nullptr) {
        // Requests are told apart by address. While the action manager is missing `told` stays
        // unchanged, so the request is still announced once the manager arrives.
        told = request;
        userActionManager->ReportAction(UserAction::ToggleRadialMenu, kParam);
    }
    return false;
}

void TicketRemindersSince::Follow(TicketGameplay* module) {
    tickets = module;
    // A negative `seen` means no starting count yet. The first module sets it, so earlier
    // reminders don't count as new: joining at 3 gives 0 new, and the next reminder gives 4 - 3 =
    // 1. Later calls keep the count.
    if (seen < 0 && module != nullptr) {
        seen = module->Reminders();
    }
}
int TicketRemindersSince::NewReminders() const { return tickets != nullptr && seen >= 0 ? tickets->Reminders() - seen : 0; }
void TicketRemindersSince::MarkSeen() {
    if (tickets != nullptr) {
        seen = tickets->Reminders();
    }
}

void BindActive_TicketGameplay_Reminded::Bindings() {
    BindActive::Bindings();
    BindExternal<TicketGameplay>([this](TicketGameplay* module) { Follow(module); });
}

void Bind_TicketGameplay_ReminderPulse::Bindings() {
    BindBase::Bindings();
    BindExternal<TicketGameplay>([this](TicketGameplay* module) { Follow(module); });
}

bool Bind_TicketGameplay_ReminderPulse::BindingUpdate() {
    if (NewReminders() <= 0) {
        return false;
    }
    // Several reminders between two updates are taken together and give one pulse.
    MarkSeen();
    // A negative `elapsed` means no pulse is running. Only then is the colour the resting one;
    // taken in the middle of a pulse, it would leave the target tinted for good.
    if (target && elapsed < 0.0f) {
        restColour = target->colour;
    }
    // Starts the wave, or restarts it if one was under way.
    elapsed = 0.0f;
    return false;
}

void Bind_TicketGameplay_ReminderPulse::Update() {
    if (elapsed < 0.0f || !target) {
        return;
    }
    elapsed += Engine::Time::UnscaledDelta();
    // Returning here also keeps the division below from ever seeing a `seconds` of 0. The resting
    // colour is put back exactly, whatever the last mix was.
    if (elapsed >= seconds) {
        target->colour = restColour;
        elapsed = -1.0f;
        return;
    }
    // Up and down `pulses` times: a soft wave rather than a blink.
    const float phase = elapsed / seconds * static_cast<float>(pulses);
    // With `seconds` 2 and `pulses` 2, `elapsed` 0.5 gives phase 0.5, a cosine of -1 and strength
    // 1, the full flash colour; at 1.0 the phase is 1 and the strength back to 0. A whole number
    // of pulses thus ends at rest.
    const float strength = 0.5f - 0.5f * std::cos(phase * 2.0f * glm::pi<float>());
    target->colour = glm::mix(restColour, flashColour, strength);
}

}  // namespace Taviq::Kelvor
