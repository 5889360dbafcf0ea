/*
 * Shows the drive's notices and the changes of passenger satisfaction as lists of entries. The
 * list bindings take their source from a published service, choose a template for each item and
 * put the item on the new entry as data. The bindings inside an entry find that data again by its
 * type and turn it into text keys, sprites and colours. Text keys are put together from enumerator
 * names, so the names returned here and the keys in the text tables have to match.
 */
#include "ui/bindings/DriveEventBindings.h"

#include <cmath>

#include <fmt/format.h>

#include "drive/TicketGameplay.h"
#include "engine/text/Localization.h"
#include "framework/binding/DataContext.h"
#include "input/InputMethodManager.h"

namespace Taviq::Kelvor {
std::string NameOf(DriveEvent driveEvent) {
    // There is no default case, so a compiler can warn about an enumerator left out. A value
    // outside the enumeration comes back as its number, for example "42".
    switch (driveEvent) {
        case DriveEvent::None:
            return "None";
        case DriveEvent::Any:
            return "Any";
        case DriveEvent::PassengerBlocksDoor:
            return "PassengerBlocksDoor";
        case DriveEvent::PassengerLateToGetOff:
            return "PassengerLateToGetOff";
        case DriveEvent::PassengerNotSeated:
            return "PassengerNotSeated";
        case DriveEvent::PassengerLoudMusic:
            return "PassengerLoudMusic";
        case DriveEvent::PassengerDisability:
            return "PassengerDisability";
        case DriveEvent::BusWindscreenDirty:
            return "BusWindscreenDirty";
        case DriveEvent::RoadPuddles:
            return "RoadPuddles";
        case DriveEvent::BusStopBlockedByCar:
            return "BusStopBlockedByCar";
        case DriveEvent::PassengerAsleep:
            return "PassengerAsleep";
        case DriveEvent::Debug:
            return "Debug";
    }
    return std::to_string(static_cast<int>(driveEvent));
}

std::string SignedAmount(float value) {
    // 2.5 becomes 2 and 3.5 becomes 4, so halves do not drift upwards.
    const auto rounded = static_cast<long>(std::nearbyint(value));  // the default rounding: halves to even
    // The sign is taken from the value before rounding: 0.4 reads "+0", but -0.4 reads "0". For
    // whole negative results the number brings its own minus.
    return value >= 0.0f ? fmt::format("+{}", rounded) : fmt::format("{}", rounded);
}

// --- Notice list ----------------------------------------------------------------------------------------------

void BindObservableList_DriveNotifications::Bindings() {
    BindObservableList::Bindings();
    BindExternal<DriveNotificationManager>([this](DriveNotificationManager* published) {
        manager = published;
        if (manager != nullptr) {
            // The order is set before Evaluate, so the entries are not first built the other way
            // round.
            manager->SetReverseOrder(reverseOrder);
        }
        Evaluate();
    });
}

Core::Containers::IReadOnlyObservableList<DriveNotificationManager::Notice>* BindObservableList_DriveNotifications::ObservableList() {
    // The base wants a pointer that is not const, while the manager hands out a const list. The
    // cast bridges only that; the returned interface is the read-only one. Before the manager is
    // published there is no list.
    return manager != nullptr
               ? const_cast<Core::Containers::ObservableList<DriveNotificationManager::Notice>*>(&manager->DriveNotifications())
               : nullptr;
}

// The notice's dynamic type decides. A kind whose own template is not set falls through to the
// default one, as does a null notice, because both casts then give null.
const Engine::Template* BindObservableList_DriveNotifications::GetPrefab(const DriveNotificationManager::Notice& item) {
    if (std::dynamic_pointer_cast<DriveEventInstance>(item) && driveEventTemplate != nullptr) {
        return driveEventTemplate;
    }
    if (std::dynamic_pointer_cast<TicketRequest>(item) && ticketRequestTemplate != nullptr) {
        return ticketRequestTemplate;
    }
    return DefaultPrefab();
}

// Tests the kinds in the same order as GetPrefab, so template and data fit each other. A new kind
// of notice with its own template needs a branch in both.
void BindObservableList_DriveNotifications::InitInstance(Engine::Object& instance, const DriveNotificationManager::Notice& item) {
    // The entry's bindings ask for the notice's own kind.
    if (auto event = std::dynamic_pointer_cast<DriveEventInstance>(item)) {
        // Assigned under the derived type, because the entry's bindings look for
        // DriveEventInstance and not for the general notice type.
        Application::UI::DataContext::AssignData(instance, Engine::DataValue::Own(event));
    } else if (auto request = std::dynamic_pointer_cast<TicketRequest>(item)) {
        Application::UI::DataContext::AssignData(instance, Engine::DataValue::Own(request));
    } else {
        Application::UI::DataContext::AssignData(instance, Engine::DataValue::Own(item));
    }
}

void BindObservableList_SatisfactionChange::Bindings() {
    BindObservableList::Bindings();
    BindExternal<DrivingSatisfactionGameplay>([this](DrivingSatisfactionGameplay* published) {
        satisfaction = published;
        Evaluate();
    });
}

Core::Containers::IReadOnlyObservableList<std::shared_ptr<SatisfactionChange>>* BindObservableList_SatisfactionChange::ObservableList() {
    // The const is cast away for the same reason as in the notice list; without the service there
    // is no list.
    return satisfaction != nullptr
               ? const_cast<Core::Containers::ObservableList<std::shared_ptr<SatisfactionChange>>*>(&satisfaction->SatisfactionChanges())
               : nullptr;
}

// --- Drive event entry ----------------------------------------------------------------------------------------

void BindActive_DriveEventInstance_InteractButton::BindData() { instance = Application::UI::FindData<DriveEventInstance>(*this); }
void BindActive_DriveEventInstance_InteractButton::Bindings() {
    BindActive::Bindings();
    // Uses the instance found in BindData, so BindData has to run first.
    BindAndEvaluate(instance, "Interactable");
}

void BindText_DriveEventInstance_Title::BindData() { instance = Application::UI::FindData<DriveEventInstance>(*this); }
std::string BindText_DriveEventInstance_Title::LocalizedKey() {
    // For RoadPuddles the key is "DrivingEvent_RoadPuddles_Title". The satisfaction text builds
    // the same key for its title, so a change of the pattern has to be made in both places.
    return instance != nullptr ? fmt::format("DrivingEvent_{}_Title", NameOf(instance->Event())) : "DrivingEvent_NotSet";
}

void BindText_DriveEventInstance_Description::BindData() { instance = Application::UI::FindData<DriveEventInstance>(*this); }
void BindText_DriveEventInstance_Description::Bindings() {
    BindTMPTextLocalized::Bindings();
    BindAndEvaluate(instance, "Result");
    // Only keeps the pointer; the input method is read when the key is next built.
    BindExternal<InputMethodManager>([this](InputMethodManager* manager) { inputMethods = manager; });
}
std::string BindText_DriveEventInstance_Description::LocalizedKey() {
    if (instance == nullptr) {
        return "DrivingEvent_NotSet";
    }
    // The result has three states: unset while the event runs, then true or false. Unset leads to
    // the instruction, the others to the outcome.
    if (!instance->Result()) {
        // What to do names the input in hand: "Tap the hand", "Press A", "Press Space".
        const InputMethod method = inputMethods != nullptr ? inputMethods->CurrentInputMethod() : InputMethod::Touch;
        // The key handed over, for example "DrivingEvent_BusWindscreenDirty_Description", is the
        // common base; PromptKeyFor gets the input method to choose the wording. Without a manager
        // that method is touch.
        return PromptKeyFor(fmt::format("DrivingEvent_{}_Description", NameOf(instance->Event())), method);
    }
    // The star reads the optional's value, which the check above has made certain: true for
    // BusStopBlockedByCar gives "DrivingEvent_BusStopBlockedByCar_DescriptionSuccess".
    return fmt::format("DrivingEvent_{}_{}", NameOf(instance->Event()), *instance->Result() ? "DescriptionSuccess" : "DescriptionFail");
}
std::string BindText_DriveEventInstance_Description::LocalizedText() {
    return instance != nullptr ? Engine::Localization::Get(LocalizedKey(), {0}) : Engine::Localization::Get(LocalizedKey());
}

// --- Satisfaction entry ---------------------------------------------------------------------------------------

ChangeMood MoodOf(const SatisfactionChange* change) {
    // The sign is tested before the event's outcome: +1 is positive whatever the event did, and -2
    // is neutral if the event succeeded at a cost, otherwise negative. No change at all counts as
    // positive, so an entry without data gets the positive look.
    if (change == nullptr || change->requestedChange > 0.0f) {
        return ChangeMood::Positive;
    }
    if (change->requestedChange == 0.0f || change->IsEventSuccessNegative()) {
        return ChangeMood::Neutral;
    }
    return ChangeMood::Negative;
}

void BindImage_SatisfactionChange_PositiveNegative::BindData() { change = Application::UI::FindData<SatisfactionChange>(*this); }
std::optional<Engine::Sprite> BindImage_SatisfactionChange_PositiveNegative::Sprite() {
    switch (MoodOf(change)) {
        case ChangeMood::Positive:
            return spritePositive;
        case ChangeMood::Neutral:
            return spriteNeutral;
        case ChangeMood::Negative:
            return spriteNegative;
    }
    // Reached only by a value outside the enumeration, as the switch covers all three moods.
    return std::nullopt;
}

void BindMultiImageColor_SatisfactionChange_Icon::BindData() { change = Application::UI::FindData<SatisfactionChange>(*this); }
glm::vec4 BindMultiImageColor_SatisfactionChange_Icon::Color() {
    switch (MoodOf(change)) {
        case ChangeMood::Neutral:
            return colorNeutral;
        case ChangeMood::Negative:
            return colorNegative;
        case ChangeMood::Positive:
            // Leaves the switch for the shared return below, which also serves a value outside the
            // enumeration.
            break;
    }
    return colorPositive;
}

void BindText_SatisfactionChange_Text::BindData() { change = Application::UI::FindData<SatisfactionChange>(*this); }

std::string BindText_SatisfactionChange_Text::KeyFor(const SatisfactionChange* change) {
    if (change == nullptr) {
        return "DrivingNotification_NotSet";
    }
    // A notification as the reason takes precedence: its type names the key, and the drive event
    // is not looked at. The pointer is tested and bound in one step.
    if (const auto& notification = change->changeReason.notification) {
        const char* mood = change->requestedChange > 0.0f ? "Positive" : change->requestedChange < 0.0f ? "Negative" : "Neutral";
        return fmt::format("DrivingNotification_{}_{}", NameOf(notification->type), mood);
    }
    if (change->requestedChange > 0.0f) {
        return "DrivingNotification_DriveEvent_Positive";
    }
    return change->IsEventSuccessNegative() ? "DrivingNotification_DriveEvent_SuccessNegative" : "DrivingNotification_DriveEvent_Negative";
}

std::string BindText_SatisfactionChange_Text::LocalizedText() {
    if (change == nullptr) {
        return Engine::Localization::Get("DrivingNotification_NotSet");
    }
    const DriveEvent driveEvent = change->changeReason.driveEvent;
    // Without a drive event the title is an empty string rather than left out, so the text gets
    // two arguments in either case: the amount first, the title second. A change of 3 passes "+3".
    std::string title = driveEvent != DriveEvent::None ? Engine::Localization::Get(fmt::format("DrivingEvent_{}_Title", NameOf(driveEvent)))
                                                       : std::string();
    return Engine::Localization::Get(KeyFor(change), {SignedAmount(change->requestedChange), title});
}

}  // namespace Taviq::Kelvor
