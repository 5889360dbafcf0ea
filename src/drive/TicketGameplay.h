#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <boost/describe/enum.hpp>

#include "app/IInitWithApplicationManager.h"
#include "drive/DriveEvent.h"
#include "drive/passengers/CharacterInfo.h"
#include "framework/application/NotifyPropertyChangedComponent.h"
#include "framework/binding/UISoundPlayer.h"

namespace Taviq::Kelvor {

class AudioManager;
class BarkManager;
class DriveNotificationManager;
class DrivingNotificationGameplay;

enum class EPassengerTicketDuration : int32_t { Single = 0, Day = 1, Week = 2 };
BOOST_DESCRIBE_ENUM(EPassengerTicketDuration, Single, Day, Week)
enum class EPassengerTicketType : int32_t { Regular = 0, Student = 1, Senior = 2 };
BOOST_DESCRIBE_ENUM(EPassengerTicketType, Regular, Student, Senior)

/// The ticket a passenger asks for.
struct TicketData {
    EPassengerTicketDuration Duration = EPassengerTicketDuration::Single;
    EPassengerTicketType Type = EPassengerTicketType::Regular;
    float Price = 0.0f;  ///< in the game's currency
    [[nodiscard]] std::string ToString() const;
};

/// A passenger's wish for a ticket, shown in the drive's notice list until the player opens it.
class TicketRequest : public Engine::Trackable, public IDriveNotification {
public:
    TicketRequest(std::function<void()> callback, float satisfaction) : Satisfaction(satisfaction), callback(std::move(callback)) {}
    float Satisfaction = 0.0f;  ///< satisfaction points at stake
    [[nodiscard]] bool Interactable() const override { return true; }
    [[nodiscard]] const std::function<void()>& InteractCallback() const override { return callback; }

private:
    std::function<void()> callback;
};

/// Tuning of the ticket sales.
struct TicketSettings {
    float propability = 0.5f;  ///< 0 to 1: chance that a stop has a request
    float satisfactionAccumulator = 3.0f;
    int maxNumberPerDrive = 5;
    // Whole sums, as all money in the game, also after either discount.
    float priceSingle = 4.0f;
    float priceDay = 12.0f;
    float priceWeek = 40.0f;
    float discountStudent = 0.25f;                                        ///< fraction off
    float discountSenior = 0.5f;                                          ///< fraction off
    Bindings::UISoundEvent positiveSound = Bindings::UISoundEvent::None;  ///< the right ticket was sold
    Bindings::UISoundEvent negativeSound = Bindings::UISoundEvent::None;  ///< a wrong ticket, or a request left unanswered
    Bindings::UISoundEvent popup = Bindings::UISoundEvent::None;          ///< the ticket screen opens
    Bindings::UISoundEvent notification = Bindings::UISoundEvent::None;   ///< a passenger asks for a ticket
    /// The asking passenger's line, heard from the bus's ticket point; empty for none.
    std::string TicketBark;

    /// Reads the section "TicketGameplay" of the drive's tuning file; what is missing keeps its default, and what
    /// cannot be read or lies out of range (a chance or discount outside 0 to 1, a price below 0) is logged and keeps
    /// its default too. The sounds and the line are no tuning and stay none.
    [[nodiscard]] static TicketSettings FromJson(std::string_view text, std::string_view file);
    bool operator==(const TicketSettings&) const = default;
};

/// At some stops one boarding passenger asks the driver for a ticket; the right choice is a sale and a merit, a
/// wrong one or a request left unanswered when the bus moves on is a fault.
class TicketGameplay : public Application::NotifyPropertyChangedComponent, public IGameplay {
public:
    TicketSettings settings;
    /// No request while set.
    bool SupressTickedGamePlay = false;

    void HandleGameplayEvent(GameplayEvent gameplayEvent, Engine::Ref<Bus> bus, std::shared_ptr<BusRoute> route) override;

    void SetNotifications(Engine::Ref<DrivingNotificationGameplay> notifications);
    /// The on-screen notice list the request is shown in until it is answered or given up.
    void SetNoticeList(Engine::Ref<DriveNotificationManager> list) { notices = std::move(list); }
    /// `full` at the start of a drive: nothing is judged and the sales count starts again. Otherwise a new stop is
    /// rolled and an open request is a fault.
    void ResetGameplay(bool full);
    /// The voices of the ticket sale: the passenger's line and the thanks after a sale. Either may be missing.
    void SetVoices(Engine::Ref<BarkManager> barkManager, Engine::Ref<AudioManager> audioManager);
    /// A passenger got on; `waitingAtStop` is how many the stop lists at that moment, `character` who it is.
    void OnPassengerEnteredBus(int waitingAtStop, CharacterInfo character = {});
    /// The player opened the request: the wanted ticket is shown.
    void PerformTicketSell();
    /// The player's answer on the ticket screen; ignored while no ticket is shown.
    void HandlePlayerTicketChoice(EPassengerTicketDuration duration, EPassengerTicketType type);
    [[nodiscard]] float PriceOf(EPassengerTicketDuration duration, EPassengerTicketType type) const;

    [[nodiscard]] const std::optional<TicketData>& CurrentTicket() const { return currentTicket; }
    [[nodiscard]] const std::shared_ptr<TicketRequest>& Request() const { return ticket; }
    [[nodiscard]] bool AreDoorsBlocked() const { return areDoorsBlocked; }
    [[nodiscard]] bool GenerateTicketThisStop() const { return generateTicketThisStop; }
    [[nodiscard]] int TicketsSold() const { return ticketsSold; }
    [[nodiscard]] int FaresDoged() const { return faresDoged; }
    /// How often the driver tried to close the doors on the waiting passenger in this drive; each try notifies
    /// "TicketReminder", and the passenger asks again.
    [[nodiscard]] int Reminders() const { return reminders; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void SetCurrentTicket(std::optional<TicketData> value);
    /// The request leaves the notice list and is forgotten.
    void WithdrawRequest();
    void BlockDoors();
    void UnblockDoors();
    void Submit(float severity);
    static void PlaySound(Bindings::UISoundEvent sound);
    void PlayTicketBark(const CharacterInfo& character);
    /// The doors stay open while the passenger waits: the driver is told why.
    void OnDoorCloseRefused(int doorIndex);
    void WatchDoors(Engine::Ref<Bus> bus);

    Engine::Ref<DrivingNotificationGameplay> notifications;
    Engine::Ref<DriveNotificationManager> notices;
    Engine::Ref<BarkManager> barks;
    Engine::Ref<AudioManager> audio;
    Engine::Ref<Bus> playerBus;
    std::shared_ptr<BusRoute> playerRoute;
    std::optional<TicketData> currentTicket;
    std::shared_ptr<TicketRequest> ticket;
    CharacterInfo asking;  ///< who asked for the open request
    int reminders = 0;
    bool generateTicketThisStop = false;
    int targetIndexThisStop = -1;  ///< -1 until drawn
    int currentIndex = 0;          ///< boarding passengers counted at this stop
    int ticketsSold = 0;
    int faresDoged = 0;
    bool areDoorsBlocked = false;
};

}  // namespace Taviq::Kelvor
