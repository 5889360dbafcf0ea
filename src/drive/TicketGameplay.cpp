/*
 * Runs ticket sales at stops through three shared values: whether the stop was rolled to have a
 * request, the open request, and the ticket now being sold. ResetGameplay rolls a stop,
 * OnPassengerEnteredBus counts boarders and opens the request at the drawn one, PerformTicketSell
 * draws the wanted ticket once the player opens the request, and HandlePlayerTicketChoice judges
 * the answer. The doors are held from the request until the answer or the next reset. The BusSpawn
 * event has to supply the bus first, or there are no doors to hold and no passenger's line to
 * play.
 */
#include "drive/TicketGameplay.h"

#include "app/common/EnumHelper.h"

#include <fmt/format.h>

#include "app/common/TuningReader.h"
#include "drive/DriveNotificationManager.h"
#include "drive/DrivingNotificationGameplay.h"
#include "drive/passengers/BarkManager.h"
#include "engine/scene/Object.h"
#include "routes/BusRoute.h"
#include "routes/BusStop.h"
#include "routes/GameRandom.h"
#include "settings/audio/AudioManager.h"
#include "vehicle/Bus.h"
#include "vehicle/BusAudio.h"

namespace Taviq::Kelvor {

std::string TicketData::ToString() const {
    return fmt::format("TicketData({} {} {})", EnumHelper::ToString(Duration), EnumHelper::ToString(Type), Price);
}

TicketSettings TicketSettings::FromJson(std::string_view text, std::string_view file) {
    TicketSettings settings;
    const auto tuning = TuningReader::Section(text, std::string(file), "TicketGameplay");
    tuning.Read("propability", settings.propability, Between(0.0f, 1.0f));
    tuning.Read("satisfactionAccumulator", settings.satisfactionAccumulator, AtLeast(0.0f));
    // 0 turns requests off: OnPassengerEnteredBus compares the sold count with >=, so the limit is
    // reached before the first sale.
    tuning.Read("maxNumberPerDrive", settings.maxNumberPerDrive, AtLeast(0));
    tuning.Read("priceSingle", settings.priceSingle, AtLeast(0.0f));
    tuning.Read("priceDay", settings.priceDay, AtLeast(0.0f));
    tuning.Read("priceWeek", settings.priceWeek, AtLeast(0.0f));
    tuning.Read("discountStudent", settings.discountStudent, Between(0.0f, 1.0f));
    tuning.Read("discountSenior", settings.discountSenior, Between(0.0f, 1.0f));
    tuning.ReportUnknown();
    return settings;
}

void TicketGameplay::OnEnable() {
    // Leaving any stop rolls the next one; a request left open is a fault.
    BusStopTrigger::OnBusLeftStop().Add(*this, [this](Engine::Ref<Bus>, Engine::Ref<BusStop>) { ResetGameplay(false); });
}

void TicketGameplay::OnDisable() { BusStopTrigger::OnBusLeftStop().RemoveAll(*this); }

void TicketGameplay::SetNotifications(Engine::Ref<DrivingNotificationGameplay> source) { notifications = std::move(source); }

void TicketGameplay::HandleGameplayEvent(GameplayEvent gameplayEvent, Engine::Ref<Bus> bus, std::shared_ptr<BusRoute> route) {
    if (gameplayEvent == GameplayEvent::Reset) {
        ResetGameplay(true);
    } else if (gameplayEvent == GameplayEvent::BusSpawn) {
        // Must come before playerBus is replaced, because WatchDoors uses the old value to stop
        // listening to the previous bus.
        WatchDoors(bus);
        playerBus = bus;
        playerRoute = std::move(route);
        if (playerRoute) {
            playerRoute->OnStopChange.Add(*this, [this](Engine::Ref<BusStop>) { ResetGameplay(false); });
        }
    }
}

// Leaving a stop and the route's stop change both lead here with `full` false. The first call
// withdraws the request, so the second finds none and one missed passenger costs one fault.
void TicketGameplay::ResetGameplay(bool full) {
    SetCurrentTicket(std::nullopt);
    UnblockDoors();
    // Has to run before WithdrawRequest, which clears the very pointer that shows a request was
    // left open.
    if (ticket && !full) {
        Submit(-1.0f);
        PlaySound(settings.negativeSound);
    }
    WithdrawRequest();
    // With the default 0.5, a draw of 0.3 gives this stop a request and a draw of 0.7 does not.
    generateTicketThisStop = GameRandom().Value() <= settings.propability;
    targetIndexThisStop = -1;
    currentIndex = 0;
    if (full) {
        ticketsSold = 0;
        reminders = 0;
    }
}

// A null bus just ends the listening on the old one.
void TicketGameplay::WatchDoors(Engine::Ref<Bus> bus) {
    if (playerBus) {
        playerBus->OnDoorCloseRefused.RemoveAll(*this);
    }
    if (bus) {
        bus->OnDoorCloseRefused.RemoveAll(*this);  // a second spawn of the same bus listens once
        bus->OnDoorCloseRefused.Add(*this, &TicketGameplay::OnDoorCloseRefused);
    }
}

void TicketGameplay::OnDoorCloseRefused(int /*doorIndex*/) {
    // Only the doors this module holds: someone standing in a doorway speaks for themselves.
    if (!ticket || !areDoorsBlocked || currentTicket) {
        return;
    }
    ++reminders;
    NotifyPropertyChanged("TicketReminder");
    PlaySound(settings.notification);
    PlayTicketBark(asking);
}

void TicketGameplay::SetVoices(Engine::Ref<BarkManager> barkManager, Engine::Ref<AudioManager> audioManager) {
    barks = std::move(barkManager);
    audio = std::move(audioManager);
}

void TicketGameplay::OnPassengerEnteredBus(int waitingAtStop, CharacterInfo character) {
    if (SupressTickedGamePlay || !generateTicketThisStop || ticketsSold >= settings.maxNumberPerDrive) {
        return;
    }
    if (targetIndexThisStop == -1) {
        // One more than the listed passengers: the drawn one may never come, and then the stop has no request.
        targetIndexThisStop = GameRandom().Range(0, std::max(waitingAtStop, 0) + 1);
    }
    // Both indices count from 0, so a drawn 2 means the third counted passenger asks. currentIndex
    // moves past the target afterwards, which keeps a stop to one request even when that one is
    // answered quickly.
    if (currentIndex == targetIndexThisStop && !ticket) {
        // The callback holds a plain `this`, so the request must not be opened after this
        // component is gone.
        ticket = std::make_shared<TicketRequest>([this] { PerformTicketSell(); }, settings.satisfactionAccumulator);
        if (notices) {
            notices->AddNotification(ticket, 0.0f);
        }
        asking = character;
        PlaySound(settings.notification);
        PlayTicketBark(character);
        BlockDoors();
    }
    ++currentIndex;
}

// `ticket` stays set during the sale on purpose: it blocks a second request and lets ResetGameplay
// count driving off in mid-sale as a fault.
void TicketGameplay::PerformTicketSell() {
    // The request leaves the list while the sale is open (it stays the open request): the sale says it all.
    if (ticket && notices) {
        notices->RemoveNotification(ticket);
    }
    // The casts rely on both enums running from 0 to 2 without gaps. Another kind of ticket needs
    // a higher bound here and its own case in PriceOf.
    const auto duration = static_cast<EPassengerTicketDuration>(GameRandom().Range(0, 3));
    const auto type = static_cast<EPassengerTicketType>(GameRandom().Range(0, 3));
    SetCurrentTicket(TicketData{duration, type, PriceOf(duration, type)});
    PlaySound(settings.popup);
}

// Single and Regular are the fallbacks. With the defaults a student's week ticket is 40 - 40 *
// 0.25 = 30. Nothing is rounded, so a base price of 10 at a quarter off would come out as 7.5.
float TicketGameplay::PriceOf(EPassengerTicketDuration duration, EPassengerTicketType type) const {
    float base = settings.priceSingle;
    if (duration == EPassengerTicketDuration::Day) {
        base = settings.priceDay;
    } else if (duration == EPassengerTicketDuration::Week) {
        base = settings.priceWeek;
    }
    float discount = 0.0f;
    if (type == EPassengerTicketType::Student) {
        discount = settings.discountStudent;
    } else if (type == EPassengerTicketType::Senior) {
        discount = settings.discountSenior;
    }
    return base - base * discount;
}

void TicketGameplay::HandlePlayerTicketChoice(EPassengerTicketDuration duration, EPassengerTicketType type) {
    // A second tap after the answer finds no ticket.
    if (!currentTicket) {
        return;
    }
    // Both parts must match; the price follows from them and is not compared.
    if (currentTicket->Duration == duration && currentTicket->Type == type) {
        Submit(1.0f);
        PlaySound(settings.positiveSound);
        // Counted before the notification, so a listener that reads TicketsSold() gets the new
        // total. Wrong answers do not use up maxNumberPerDrive.
        ++ticketsSold;
        NotifyPropertyChanged("TicketsSold");
        if (audio) {
            audio->PlayThanksBark("TicketSold");
        }
    } else {
        Submit(-1.0f);
        PlaySound(settings.negativeSound);
    }
    UnblockDoors();
    SetCurrentTicket(std::nullopt);
    WithdrawRequest();
}

// After a sale the list is handed the same request a second time, since PerformTicketSell has
// already taken it off.
void TicketGameplay::WithdrawRequest() {
    if (ticket && notices) {
        notices->RemoveNotification(ticket);
    }
    ticket.reset();
}

// Notifies even if the value is the same, so each reset raises "CurrentTicket" too.
void TicketGameplay::SetCurrentTicket(std::optional<TicketData> value) {
    currentTicket = value;
    NotifyPropertyChanged("CurrentTicket");
}

void TicketGameplay::BlockDoors() {
    if (!areDoorsBlocked && playerBus) {
        playerBus->SetAllDoorsBlocked();
    }
    areDoorsBlocked = true;
}

// Every reset calls this. The flag keeps it from closing doors that were not blocked for a ticket.
void TicketGameplay::UnblockDoors() {
    if (areDoorsBlocked && playerBus) {
        playerBus->UnblockAndCloseAllDoors();
    }
    areDoorsBlocked = false;
}

void TicketGameplay::PlaySound(Bindings::UISoundEvent sound) {
    if (sound != Bindings::UISoundEvent::None) {
        Bindings::UISoundPlayerProxy::Instance().Play(sound);
    }
}

void TicketGameplay::PlayTicketBark(const CharacterInfo& character) {
    if (!barks || settings.TicketBark.empty() || !playerBus) {
        return;
    }
    auto sound = playerBus->GetComponent<BusAudio>();
    if (!sound || !sound->TicketTrans()) {
        return;
    }
    // The thanks after a sale turn this same line round, so the flag of the last sale is taken back first.
    barks->PlayBark(*sound->TicketTrans(), settings.TicketBark, character, std::string("TicketSold"));
}

// Sales and faults go out under the same notification type; the sign of the severity tells them
// apart, 1 for a merit and -1 for a fault.
void TicketGameplay::Submit(float severity) {
    if (notifications) {
        notifications->AddGenericNotification(DrivingNotificationsType::TicketSold, severity);
    }
}

}  // namespace Taviq::Kelvor
