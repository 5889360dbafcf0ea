/*
 * Runs the incidents of a drive one at a time, from random choice to payout. Advance counts down a
 * cooldown, after which GenerateDriveEvent picks an incident and has its handler prepare it. The
 * handler later reports the start, which creates the notice and starts the clock, and then the
 * end, which pays out and begins the next cooldown. `current` holds the incident from preparation
 * to end, and reports about another incident are ignored. Handlers must be registered before
 * services or a bus are handed out, as only listed ones receive them.
 */
#include "drive/DriveEventGameplay.h"

#include <algorithm>

#include "app/common/TuningReader.h"
#include "drive/DriveFlagManager.h"
#include "drive/DriveNotificationManager.h"
#include "drive/DrivingSatisfactionGameplay.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/Object.h"
#include "routes/GameRandom.h"

using Taviq::Bindings::UISoundPlayerProxy;

namespace Taviq::Kelvor {

// An example with PassengerBlocksDoor: from 10 s on it loses 0.3 a second and reaches its floor of
// -4 after about 23 s. Success at 20 s gives -3 + 4 = 1 point; running into the limit at 30 s
// gives -4 - 8 = -12.
std::map<DriveEvent, DriveEventConfig> DriveEventSettings::DefaultConfigs() {
    // Chance, time limit (s), reward, penalty, delay before the penalty over time (s), its points a second, its floor.
    // Each limit leaves a careful driver time to act: a stop to reach, a place to halt, a switch to find.
    return {
        {DriveEvent::PassengerBlocksDoor, {1.0f, 30.0f, {4.0f}, {8.0f}, 10.0f, {0.3f}, -4.0f}},
        {DriveEvent::PassengerLateToGetOff, {1.0f, 35.0f, {6.0f}, {10.0f}, 15.0f, {0.3f}, -5.0f}},
        {DriveEvent::BusWindscreenDirty, {1.0f, 30.0f, {3.0f}, {6.0f}, 10.0f, {0.3f}, -4.0f}},
        {DriveEvent::BusStopBlockedByCar, {1.0f, 45.0f, {5.0f}, {8.0f}, 15.0f, {0.3f}, -4.0f}},
        {DriveEvent::PassengerAsleep, {1.0f, 30.0f, {3.0f}, {6.0f}, 10.0f, {0.2f}, -3.0f}},
    };
}

namespace {

void ReadPayOut(const TuningReader& config, std::string_view name, DriveEventPayOut& payOut) {
    const TuningReader read = config.Object(name);
    // Amounts are given without sign, penalties too: the code that pays them out multiplies by a
    // negative number to subtract.
    read.Read("Satisfaction", payOut.Satisfaction, AtLeast(0.0f));
    read.ReportUnknown();
}

}  // namespace

DriveEventSettings DriveEventSettings::FromJson(std::string_view text, std::string_view file) {
    DriveEventSettings settings;
    const auto tuning = TuningReader::Section(text, std::string(file), "DriveEventGameplay");
    tuning.Read("notSelectedChanceBoost", settings.notSelectedChanceBoost, AtLeast(0.0f));
    const glm::vec2 range = settings.coolDownRange;
    if (auto read = tuning.Get<glm::vec2>("coolDownRange", false, fmt::format("it keeps {} to {}", range.x, range.y))) {
        // Equal ends are allowed and give a fixed cooldown; 20 to 10 is refused and the former
        // range stays.
        if (read->x >= 0.0f && read->y >= read->x) {
            settings.coolDownRange = *read;
        } else {
            tuning.Fault(
                fmt::format("coolDownRange: {} to {} is no range of 0 s or more; it keeps {} to {}", read->x, read->y, range.x, range.y));
        }
    }
    tuning.Read("driveEventEndTime", settings.driveEventEndTime, AtLeast(0.0f));
    tuning.Read("maxEventsPerDrive", settings.maxEventsPerDrive, AtLeast(0.0f));
    for (const auto& [name, entry] : tuning.Members("configs")) {
        auto driveEvent = EnumNamed<DriveEvent>(name);
        // Both names exist in the enum but are no incidents: None marks the idle state and Any is
        // the wildcard for cancelling.
        if (!driveEvent || *driveEvent == DriveEvent::None || *driveEvent == DriveEvent::Any) {
            entry.Fault("no such incident; it is left out");
            continue;
        }
        auto known = settings.configs.find(*driveEvent);
        // Starting from the known entry lets a file state only the values it changes; an incident
        // without one starts from the struct's defaults.
        DriveEventConfig config = known != settings.configs.end() ? known->second : DriveEventConfig{};
        entry.Read("Chance", config.Chance, AtLeast(0.0f));
        entry.Read("TimeLimit", config.TimeLimit, AtLeast(0.0f));
        ReadPayOut(entry, "Reward", config.Reward);
        ReadPayOut(entry, "Panelty", config.Panelty);
        entry.Read("PeneltyOverTimeDelay", config.PeneltyOverTimeDelay, AtLeast(0.0f));
        ReadPayOut(entry, "PaneltyOverTime", config.PaneltyOverTime);
        // A floor above 0 would raise the score instead of limiting the loss, since ApplyPayOut
        // takes the larger of the two.
        entry.Read("MaximumTimePenalty", config.MaximumTimePenalty, AtMost(0.0f));
        entry.ReportUnknown();
        settings.configs[*driveEvent] = config;
    }
    tuning.ReportUnknown();
    return settings;
}

void DriveEventGameplay::ListenToFlags(DriveFlagManager& flags) {
    flags.OnDriveFlagChanged.Add(*this, [this](DriveFlag, DriveFlag now) {
        if (HasFlag(now, DriveFlag::BusStopLastStop)) {
            StopAllEvents();
        }
    });
}

void DriveEventGameplay::RegisterHandlers() {
    for (const auto& handler : Owner().GetComponents<IDriveEventHandler>()) {
        RegisterDriveEvent(handler);
    }
}

void DriveEventGameplay::InitHandlers(ApplicationManager& registry) {
    // Going by index with a copied reference keeps the loop valid even if a call registers a
    // further handler.
    for (size_t i = 0; i < handlers.size(); ++i) {
        if (auto handler = handlers[i]) {
            handler->GetDependencies(registry);
        }
    }
}

// Call it once per handler: duplicates are not filtered, and a second entry would double the
// weight of its incidents and the listeners on its events.
void DriveEventGameplay::RegisterDriveEvent(Engine::Ref<IDriveEventHandler> handler) {
    if (!handler) {
        return;
    }
    handlers.push_back(handler);
    handler->OnEventStarted().Add(*this, [this](DriveEvent driveEvent) { EventStarted(driveEvent); });
    handler->OnEventEnded().Add(*this,
                                [this](DriveEvent driveEvent, bool started, bool success) { EndOfEvent(driveEvent, started, success); });
}

void DriveEventGameplay::HandleGameplayEvent(GameplayEvent gameplayEvent, Engine::Ref<Bus> bus, std::shared_ptr<BusRoute>) {
    switch (gameplayEvent) {
        case GameplayEvent::Reset:
            startedDriveEventCount = 0;
            sucessfullDriveEventCount = 0;
            ResetAllEvents();
            break;
        case GameplayEvent::BusSpawn:
            for (size_t i = 0; i < handlers.size(); ++i) {
                if (auto handler = handlers[i]) {
                    handler->SetTargetBus(bus);
                }
            }
            break;
        case GameplayEvent::Start:
            // Only the count behind maxEventsPerDrive starts afresh with each drive; the started
            // and successful totals run on until Reset.
            finishedEventsThisDrive = 0;
            WaitForCooldown(-1.0f);
            break;
        case GameplayEvent::Complited:
        case GameplayEvent::Canceled:
            StopAllEvents();
            break;
        default:
            break;
    }
}

// Ends everything without payout or end event. The cooldown is cleared last, so that a wait begun
// during the cancelling is dropped too; nothing new comes up by itself until WaitForCooldown is
// called again.
void DriveEventGameplay::StopAllEvents() {
    FinishDriveEvent();
    ResetAllEvents();
    coolingDown = false;
}

void DriveEventGameplay::ForceEvent(DriveEvent driveEvent) {
    // Closes a running incident as failed, with its penalty, before GenerateDriveEvent would drop
    // it without a result.
    ForceComplited(false);
    (void)GenerateDriveEvent(driveEvent);
}

void DriveEventGameplay::ForceComplited(bool success) {
    if (current.event != DriveEvent::None && current.handler) {
        // Passing IsStarted makes the difference between an end with payout and the mere
        // cancelling of an incident that was only prepared.
        EndOfEvent(current.event, current.handler->IsStarted(), success);
    }
}

void DriveEventGameplay::InteractPerformed() {
    if (current.event == DriveEvent::None || !current.handler || !currentInstance || !currentInstance->Interactable()) {
        return;
    }
    UISoundPlayerProxy().Play(settings.SoundEventInteract);
    current.handler->InteractPressed(current.event);
    // The press may have ended the incident, and EndOfEvent then clears both, so they are checked
    // again.
    if (currentInstance && current.handler) {
        currentInstance->SetInteractable(current.handler->IsInteractable(current.event));
    }
}

// A running cooldown is neither restarted nor shortened. A negative length stands for a random one
// from coolDownRange.
void DriveEventGameplay::WaitForCooldown(float seconds) {
    if (coolingDown) {
        return;
    }
    if (seconds < 0.0f) {
        seconds = GameRandom().Range(settings.coolDownRange.x, settings.coolDownRange.y);
    }
    coolingDown = true;
    cooldownLeft = seconds;
}

void DriveEventGameplay::OnCoolDownEnd() {
    // No new wait is set here, so the drive stays free of random incidents from then on. With a
    // limit of 3 this happens after the third finished one.
    if (static_cast<float>(finishedEventsThisDrive) >= settings.maxEventsPerDrive) {
        return;
    }
    if (SupressDriveEvents || !GenerateDriveEvent(DriveEvent::None)) {
        // Nothing could be started now, so another try follows in 5 s.
        WaitForCooldown(5.0f);
    }
}

// An incident without an entry can still be chosen: it gets a weight of 1, no time limit and no
// payouts. Keeping one out of the random choice takes an entry with Chance 0.
DriveEventConfig DriveEventGameplay::ConfigOf(DriveEvent driveEvent) const {
    auto found = settings.configs.find(driveEvent);
    return found != settings.configs.end() ? found->second : DriveEventConfig{};
}

// Draws by weight among what the handlers offer at this moment. A forced incident skips the block
// and the chance test, but a handler must still list it as valid.
DriveEventGameplay::Scope DriveEventGameplay::SelectDriveEvent(DriveEvent forced) {
    std::vector<Scope> candidates;
    float total = 0.0f;
    for (size_t h = 0; h < handlers.size(); ++h) {
        Engine::Ref<IDriveEventHandler> handler = handlers[h];
        if (!handler) {
            continue;
        }
        for (DriveEvent driveEvent : handler->ListValidEvents()) {
            const bool isForced = driveEvent == forced && forced != DriveEvent::None;
            if (!isForced && (driveEvent == DriveEvent::Any || std::ranges::find(blockedEvents, driveEvent) != blockedEvents.end())) {
                continue;
            }
            DriveEventConfig config = ConfigOf(driveEvent);
            // Tested before the bonus is added, so boosts cannot bring an incident with Chance 0
            // into the draw.
            if (!isForced && config.Chance <= 0.0f) {
                continue;
            }
            auto bonus = chanceMod.find(driveEvent);
            config.Chance += bonus != chanceMod.end() ? bonus->second : 0.0f;
            if (isForced) {
                return Scope{driveEvent, handler, config, false, 0.0f};
            }
            candidates.push_back(Scope{driveEvent, handler, config, false, 0.0f});
            total += config.Chance;
        }
    }
    // A forced incident that no handler offers yields an empty Scope rather than a random
    // substitute.
    if (forced != DriveEvent::None || total <= 0.0f) {
        return Scope{};
    }
    // With weights 1, 2 and 1 the total is 4; a draw of 2.5 falls to 1.5, then to -0.5, and the
    // second candidate wins.
    float r = GameRandom().Range(0.0f, total);
    for (const Scope& candidate : candidates) {
        r -= candidate.config.Chance;
        if (candidate.config.Chance > 0.0f && r <= 0.0f) {
            return candidate;
        }
    }
    return Scope{};
}

bool DriveEventGameplay::GenerateDriveEvent(DriveEvent forced) {
    if (current.event != DriveEvent::None || current.handler) {
        Engine::Log::Warning("Trying to generate a DriveEvent while a drive event is still ongoing");
        FinishDriveEvent();
    }
    Scope scope = SelectDriveEvent(forced);
    if (scope.event == DriveEvent::None || scope.event == DriveEvent::Any) {
        Engine::Log::Warning("Failed to generate a DriveEvent {}", static_cast<int32_t>(scope.event));
        // The last incident is blocked from coming twice in a row. If it is the only one on offer,
        // this try fails, and lifting the block lets the next one take it.
        blockedEvents.clear();
        return false;
    }
    if (!scope.handler || !scope.handler->PrepareEvent(scope.event)) {
        Engine::Log::Warning("Failed to prepare DriveEvent {}", static_cast<int32_t>(scope.event));
        return false;
    }
    // The chosen incident loses its bonus while the others gain one. With a boost of 0.5, a Chance
    // of 1 passed over three times weighs 2.5.
    chanceMod.erase(scope.event);
    blockedEvents.assign(1, scope.event);
    for (DriveEvent other : kAllDriveEvents) {
        if (other != scope.event) {
            chanceMod[other] += settings.notSelectedChanceBoost;
        }
    }
    Engine::Log::Info("DriveEvent {} Prepared", static_cast<int32_t>(scope.event));
    // Set only once PrepareEvent has returned, so a handler must raise its start event later:
    // raised from within PrepareEvent, it would not match `current` and be ignored.
    current = scope;
    OnEventPrepared.Raise(scope.event);
    return true;
}

void DriveEventGameplay::EventStarted(DriveEvent driveEvent) {
    if (driveEvent != current.event) {
        Engine::Log::Info("OnEventStarted triggerd with invalid drive event. Expected {} recived {}", static_cast<int32_t>(current.event),
                          static_cast<int32_t>(driveEvent));
        return;
    }
    // The callback captures this object, and the notice list shares the instance, so the object
    // must outlive any use of that callback.
    currentInstance = std::make_shared<DriveEventInstance>(driveEvent, current.handler && current.handler->IsInteractable(driveEvent),
                                                           [this] { InteractPerformed(); });
    if (notices) {
        notices->AddNotification(currentInstance, 0.0f);
    }
    UISoundPlayerProxy().Play(settings.SoundNewEvent);
    Engine::Log::Info("DriveEvent {} started", static_cast<int32_t>(driveEvent));
    current.active = true;
    current.elapsed = 0.0f;
    OnEventStarted.Raise(driveEvent);
    ++startedDriveEventCount;
}

void DriveEventGameplay::AdvanceActiveEvent(float seconds) {
    if (!current.active) {
        return;
    }
    const bool limited = current.config.TimeLimit > 0.0f;
    if (!current.config.HasPanltyOverTime() && !limited) {
        // Only the clock stops; the incident stays in `current`.
        current.active = false;  // runs until its handler ends it
        return;
    }
    current.elapsed += seconds;
    if (current.config.HasPanltyOverTime() && current.elapsed >= current.config.PeneltyOverTimeDelay) {
        // The rate is scaled by the step: 0.3 points a second over 0.02 s take off 0.006.
        ApplyPayOut(current.config.PaneltyOverTime, -seconds, false);
    }
    if (limited && current.elapsed >= current.config.TimeLimit) {
        // Cleared before the call, because the handler's report leads to EndOfEvent, which
        // replaces `current`.
        current.active = false;
        if (current.handler) {
            current.handler->CancelEvent(current.event, true);
        }
    }
}

void DriveEventGameplay::ApplyPayOut(const DriveEventPayOut& payOut, float multiplier, bool isEventEnd) {
    if (!currentInstance) {
        return;
    }
    float value = payOut.Satisfaction * multiplier + currentInstance->SatisfactionAccumulator();
    // The floor holds only for the penalty over time; applied at the end as well, it would swallow
    // the failure penalty, turning -4 - 8 into -4.
    if (!isEventEnd) {
        value = std::max(value, current.config.MaximumTimePenalty);
    }
    currentInstance->SetSatisfactionAccumulator(value);
}

void DriveEventGameplay::EndOfEvent(DriveEvent driveEvent, bool started, bool success) {
    if (driveEvent != current.event) {
        Engine::Log::Info("OnEndOfEvent triggerd with invalid drive event. Expected {} recived {}", static_cast<int32_t>(current.event),
                          static_cast<int32_t>(driveEvent));
        return;
    }
    if (started && currentInstance) {
        UISoundPlayerProxy().Play(success ? settings.SoundEventSuccess : settings.SoundEventFail);
        if (success) {
            ApplyPayOut(current.config.Reward, 1.0f, true);
        } else {
            ApplyPayOut(current.config.Panelty, -1.0f, true);
        }
        ++finishedEventsThisDrive;
        if (satisfaction) {
            satisfaction->OnDriveEvent(driveEvent, success, currentInstance->SatisfactionAccumulator());
        }
        Engine::Log::Info("DriveEvent {} ended with result {}", static_cast<int32_t>(driveEvent), success);
        analytics->ReportDriveEventComplited(driveEvent, success);
        currentInstance->SetInteractable(false);
        currentInstance->SetResult(success);
        if (notices) {
            notices->SetAutoRemoveTime(currentInstance, settings.driveEventEndTime);  // the outcome stays on show a while
        }
        // Released before FinishDriveEvent, which removes the notice of an instance still held and
        // would take the outcome off the screen at once.
        currentInstance.reset();
    } else if (!started) {
        Engine::Log::Info("DriveEvent {} cancelled!", static_cast<int32_t>(driveEvent));
    }
    FinishDriveEvent();
    WaitForCooldown(-1.0f);
    // Raised after the state is cleared and the cooldown set, so listeners find no incident in
    // progress.
    OnEventEnded.Raise(driveEvent, success);
    if (started && success) {
        ++sucessfullDriveEventCount;
    }
}

void DriveEventGameplay::FinishDriveEvent() {
    // `current` is emptied before the handler is told, so an end reported from inside CancelEvent
    // matches nothing and cannot pay out or come back here.
    Scope ending = current;
    current = Scope{};
    if (currentInstance && notices) {
        notices->RemoveNotification(currentInstance);  // cancelled before it ended
    }
    currentInstance.reset();
    if (ending.handler) {
        ending.handler->CancelEvent(ending.event, false);
    }
}

void DriveEventGameplay::ResetAllEvents() {
    if (notices) {
        notices->ResetAll();
    }
    for (size_t i = 0; i < handlers.size(); ++i) {
        if (auto handler = handlers[i]) {
            handler->CancelEvent(DriveEvent::Any, false);
        }
    }
}

void DriveEventGameplay::Advance(float seconds) {
    AdvanceActiveEvent(seconds);
    if (coolingDown) {
        cooldownLeft -= seconds;
        if (cooldownLeft <= 0.0f) {
            // Must come before the call, since WaitForCooldown does nothing while the flag is set
            // and the 5 s retry would be lost.
            coolingDown = false;
            OnCoolDownEnd();
        }
    }
}

void DriveEventGameplay::Update() { Advance(Engine::Time::Delta()); }

}  // namespace Taviq::Kelvor
