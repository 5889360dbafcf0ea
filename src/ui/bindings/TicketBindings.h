#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <glm/vec4.hpp>

#include "app/common/EnumHelper.h"
#include "drive/TicketGameplay.h"
#include "framework/binding/BindPrefab.h"
#include "framework/binding/TextBindings.h"
#include "framework/binding/ValueBindings.h"

namespace Engine {
class UiImage;
}

namespace Taviq::Kelvor {

class RadialMenu;
class UserActionManager;

/// The ticket-sale panel for the ticket a passenger wants, while there is one. It closes the radial menu.
class BindPrefab_TicketGameplay_CurrentTicketOrder final : public Bindings::BindPrefabValueType<std::optional<TicketData>> {
public:
    /// For a screen built without the registry.
    void SetUserActionManager(UserActionManager* manager) { userActionManager = manager; }

protected:
    void Bindings() override;
    std::optional<TicketData> Data() override;
    UpdateResponse NeedsUpdate(const std::optional<TicketData>& oldValue, const std::optional<TicketData>& newValue) override;
    void InitInstance(Engine::Object& copy, const std::optional<TicketData>& data) override;
    bool BindingUpdate() override;

private:
    TicketGameplay* tickets = nullptr;  // services outlive the screens
    UserActionManager* userActionManager = nullptr;
    Engine::Ref<RadialMenu> radialMenu;
};

/// One of the panel's ticket buttons: it sells its ticket.
class BindButton_TicketGameplay_TicketChoice final : public Bindings::BindButton {
public:
    EPassengerTicketDuration ticketDuration = EPassengerTicketDuration::Single;
    EPassengerTicketType ticketType = EPassengerTicketType::Regular;

protected:
    void BindData() override {}
    void Bindings() override;
    void OnClick() override;

private:
    TicketGameplay* tickets = nullptr;
};

class BindText_TicketGameplay_TicketDuration final : public Bindings::BindTMPTextLocalized {
protected:
    void BindData() override;
    std::string LocalizedKey() override { return ticket ? "TicketSale_Duration" + EnumHelper::ToString(ticket->Duration) : std::string(); }

private:
    std::optional<TicketData> ticket;
};

class BindText_TicketGameplay_TicketType final : public Bindings::BindTMPTextLocalized {
protected:
    void BindData() override;
    std::string LocalizedKey() override { return ticket ? "TicketSale_Type" + EnumHelper::ToString(ticket->Type) : std::string(); }

private:
    std::optional<TicketData> ticket;
};

/// The price, written as every sum of money is.
class BindText_TicketGameplay_TicketPrice final : public Bindings::BindTMPText {
protected:
    void BindData() override;
    std::string LocalizedText() override;

private:
    std::optional<TicketData> ticket;
};

/// "A passenger wants a ticket (+3 mood)".
class BindText_TicketRequest_Description final : public Bindings::BindTMPTextLocalized {
protected:
    void BindData() override;
    std::string LocalizedKey() override { return request != nullptr ? "TicketSale_TicketRequest_Description" : "TicketSale_NotSet"; }
    std::string LocalizedText() override;

private:
    TicketRequest* request = nullptr;  // the entry's own data
};

/// On a ticket request: tells the guide, each time the request comes on screen, that a passenger has put it before
/// the driver. The sale's panel reports itself as the radial menu's toggle; the request goes by that name too, with
/// the parameter "TicketRequest", so that a lesson can leave boarding for the ticket as soon as somebody asks.
class Bind_TicketRequest_Announce final : public Bindings::BindBase {
public:
    static constexpr std::string_view kParam = "TicketRequest";

    Bind_TicketRequest_Announce() : BindBase(UpdatePass::Content) {}

protected:
    void OnDisable() override;
    void BindData() override;
    void Bindings() override;
    bool BindingUpdate() override;

private:
    const TicketRequest* request = nullptr;  // the entry's, while its data context holds it
    const TicketRequest* told = nullptr;     // compared only; forgotten as the entry leaves the screen
    UserActionManager* userActionManager = nullptr;
};

/// The reminders of the ticket module (the driver trying to close the doors on a waiting passenger) that came since
/// the binding first had the module, or since they were last taken as seen.
class TicketRemindersSince {
protected:
    /// The first module marks where the count starts.
    void Follow(TicketGameplay* module);
    [[nodiscard]] int NewReminders() const;
    void MarkSeen();

private:
    TicketGameplay* tickets = nullptr;
    int seen = -1;  ///< the module's count at the mark; -1 until known
};

/// Shown on a ticket request once the driver has tried to close the doors on the waiting passenger: the line that
/// says why they stay open.
class BindActive_TicketGameplay_Reminded final : public Bindings::BindActive, TicketRemindersSince {
protected:
    void BindData() override {}
    void Bindings() override;
    bool IsVisible() override { return NewReminders() > 0; }
};

/// Pulses `target`'s colour towards `flashColour` each time the driver tries to close the doors on the waiting
/// passenger, in real time, so the request is seen at once.
class Bind_TicketGameplay_ReminderPulse final : public Bindings::BindBase, TicketRemindersSince {
public:
    Engine::Ref<Engine::UiImage> target;
    glm::vec4 flashColour{1.0f};
    float seconds = 1.2f;  ///< s, for the whole pulse
    int pulses = 3;

    Bind_TicketGameplay_ReminderPulse() : BindBase(UpdatePass::Content) {}
    void Update() override;

protected:
    void BindData() override {}
    void Bindings() override;
    bool BindingUpdate() override;

private:
    float elapsed = -1.0f;  ///< s into the pulse; below 0 while none runs
    glm::vec4 restColour{1.0f};
};

}  // namespace Taviq::Kelvor
