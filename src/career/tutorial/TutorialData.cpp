/*
 * Reads the authored tutorial from JSON, checks it, and decides whether a gameplay event meets a
 * step's condition. FromJson goes block by block, each block reads its steps, and each step its
 * trigger and resolve conditions. The readers report bad data by throwing, and the nearest catch
 * sets how much is lost: one step, one block or the debug block. Validation runs last, on what was
 * kept, and may replace repeated identifiers. CheckCondition works on finished conditions and
 * shares no state with the reading.
 */
#include "career/tutorial/TutorialData.h"

#include <set>
#include <stdexcept>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "persistence/EnumNames.h"
#include "ui/UserActionManager.h"

namespace Taviq::Kelvor::Tutorial {
namespace {

using Json = nlohmann::ordered_json;

// Serves both ways: ReadCondition looks names up here and NameOf turns values back into text. An
// event without a row cannot be used in the catalogue and shows as "?" in the log.
constexpr std::pair<DriveEvent, std::string_view> kDriveEvents[] = {
    {DriveEvent::None, "None"},
    {DriveEvent::Any, "Any"},
    {DriveEvent::PassengerBlocksDoor, "PassengerBlocksDoor"},
    {DriveEvent::PassengerLateToGetOff, "PassengerLateToGetOff"},
    {DriveEvent::PassengerNotSeated, "PassengerNotSeated"},
    {DriveEvent::PassengerLoudMusic, "PassengerLoudMusic"},
    {DriveEvent::PassengerDisability, "PassengerDisability"},
    {DriveEvent::BusWindscreenDirty, "BusWindscreenDirty"},
    {DriveEvent::RoadPuddles, "RoadPuddles"},
    {DriveEvent::BusStopBlockedByCar, "BusStopBlockedByCar"},
    {DriveEvent::PassengerAsleep, "PassengerAsleep"},
    {DriveEvent::Debug, "Debug"},
};

// The names are matched letter for letter, so their spelling is part of the catalogue's format.
// Correcting one here would make entries that use it fail to read.
constexpr std::pair<DriveFlag, std::string_view> kDriveFlags[] = {
    {DriveFlag::OnRoad, "OnRoad"},
    {DriveFlag::NavigationTurnApproach, "NavigationTurnApproach"},
    {DriveFlag::NavigationTurn, "NavigationTurn"},
    {DriveFlag::NavigationTurnLeave, "NavigationTurnLeave"},
    {DriveFlag::BusStopApproach, "BusStopApproach"},
    {DriveFlag::BusStop, "BusStop"},
    {DriveFlag::BusStopLeave, "BusStopLeave"},
    {DriveFlag::PassangerSeated, "PassangerSeated"},
    {DriveFlag::PassangerUnBoarded, "PassangerUnBoarded"},
    {DriveFlag::VisitLandMark, "VisitLandMark"},
    {DriveFlag::BusStopFirstStop, "BusStopFirstStop"},
    {DriveFlag::BusStopLastStop, "BusStopLastStop"},
};

std::string_view NameOf(DriveEvent event) {
    for (const auto& [value, name] : kDriveEvents) {
        if (value == event) {
            return name;
        }
    }
    return "?";
}

// Lists the set flags in table order, whatever order the catalogue gave them in. The text is
// "None" when no listed flag is set.
std::string FlagsText(DriveFlag flags) {
    std::string text;
    for (const auto& [value, name] : kDriveFlags) {
        if (HasFlag(flags, value)) {
            text += text.empty() ? std::string(name) : fmt::format(", {}", name);
        }
    }
    return text.empty() ? "None" : text;
}

// Also true for empty text, since there is no character to find.
bool IsBlank(std::string_view text) { return text.find_first_not_of(" \t\r\n") == std::string_view::npos; }

/// Flags as a list of member names.
template <class E>
E FlagsOf(const Json& entry, const char* key) {
    // Starts from no bits, so a missing key gives None. For StepFlag, the names CanSkipTrigger (8)
    // and CanSkipOver (16) combine to 24; a repeated name changes nothing.
    int32_t bits = 0;
    for (const auto& name : entry.value(key, Json::array())) {
        bits |= static_cast<int32_t>(EnumNamed<E>(name.get<std::string>(), key));
    }
    return static_cast<E>(bits);
}

// Every member is read whatever the type is, so an unknown action, event or flag name throws even
// in a condition that would not use it. The exception costs the whole step, because ReadBlock
// catches it around ReadStep.
Condition ReadCondition(const Json& entry) {
    Condition condition;
    condition.Type = EnumAt(entry, "Type", ConditionType::None);
    if (auto action = entry.find("UserAction"); action != entry.end()) {
        auto member = UserActionFromName(action->get<std::string>());
        if (!member) {
            throw std::runtime_error("\"UserAction\" names no action: " + action->get<std::string>());
        }
        condition.UserAction = *member;
    }
    if (auto event = entry.find("DriveEvent"); event != entry.end()) {
        const std::string name = event->get<std::string>();
        auto found = std::ranges::find(kDriveEvents, name, &std::pair<DriveEvent, std::string_view>::second);
        if (found == std::end(kDriveEvents)) {
            throw std::runtime_error("\"DriveEvent\" names no event: " + name);
        }
        condition.DriveEvent = found->first;
    }
    condition.DriveEventResult = EnumAt(entry, "DriveEventResult", DriveEventResult::Any);
    condition.DriveNotification = EnumAt(entry, "DriveNotification", DrivingNotificationsType::None);
    int32_t flags = 0;
    for (const auto& name : entry.value("DriveFlag", Json::array())) {
        // Each name must be in the table; one unknown name rejects the condition instead of
        // dropping just that flag.
        auto found = std::ranges::find(kDriveFlags, name.get<std::string>(), &std::pair<DriveFlag, std::string_view>::second);
        if (found == std::end(kDriveFlags)) {
            throw std::runtime_error("\"DriveFlag\" names no flag: " + name.get<std::string>());
        }
        flags |= static_cast<int32_t>(found->first);
    }
    condition.DriveFlag = static_cast<DriveFlag>(flags);
    condition.Time = entry.value("Time", 0.0f);
    condition.Param = entry.value("Param", std::string());
    condition.Outcome = EnumAt(entry, "Outcome", Outcome::Any);
    return condition;
}

// The key is required: at() throws when it is missing, so a step or block without an identifier is
// left out.
Guid ReadGuid(const Json& entry, const char* key) {
    auto id = Guid::Parse(entry.at(key).get<std::string>());
    if (!id) {
        throw std::runtime_error(fmt::format("\"{}\" is no GUID", key));
    }
    return *id;
}

TutorialStep ReadStep(const Json& entry) {
    TutorialStep step;
    step.TutorialStepID = ReadGuid(entry, "TutorialStepID");
    step.Flags = FlagsOf<StepFlag>(entry, "Flags");
    // A missing condition is read as an empty object and gets the default of each member.
    step.TriggerCondition = ReadCondition(entry.value("TriggerCondition", Json::object()));
    step.ResolveCondition = ReadCondition(entry.value("ResolveCondition", Json::object()));
    step.DissabledFeatures = FlagsOf<GamePlayFeatures>(entry, "DissabledFeatures");
    step.EnabledFeatures = FlagsOf<GamePlayFeatures>(entry, "EnabledFeatures");
    step.Visual = FlagsOf<StepVisual>(entry, "Visual");
    step.Title = entry.value("Title", std::string());
    step.TextTouch = entry.value("TextTouch", std::string());
    step.TextGamePad = entry.value("TextGamePad", std::string());
    step.TextKeyboard = entry.value("TextKeyboard", std::string());
    return step;
}

// `file` and `index` are used only to name the place of a broken step in the log. Errors in the
// block's own members are thrown on to FromJson.
TutorialBlock ReadBlock(const Json& entry, std::string_view file, size_t index) {
    TutorialBlock block;
    block.TutorialBlockID = ReadGuid(entry, "TutorialBlockID");
    block.Priority = entry.value("Priority", 0);
    block.Flags = FlagsOf<TutorialBlockFlags>(entry, "Flags");
    block.StartPoint = EnumAt(entry, "StartPoint", EGameStateType::None);
    for (const auto& state : entry.value("ValidStates", Json::array())) {
        auto member = EnumFromName<EGameStateType>(state.get<std::string>());
        if (!member) {
            // Unlike a broken step, an unknown state rejects the whole block. Dropping just the
            // state could leave the list empty, which would make the block valid anywhere.
            throw std::runtime_error("\"ValidStates\" names no state: " + state.get<std::string>());
        }
        block.ValidStates.push_back(*member);
    }
    block.Trigger = EnumAt(entry, "Trigger", BlockTrigger::None);
    block.TriggerParam = entry.value("TriggerParam", std::string());
    block.IsSequence = entry.value("IsSequence", false);
    block.DissabledFeatures = FlagsOf<GamePlayFeatures>(entry, "DissabledFeatures");
    const auto steps = entry.value("Steps", Json::array());
    for (size_t i = 0; i < steps.size(); ++i) {
        // Catching per step keeps the rest of the block. The steps after a dropped one move up, so
        // the logged number is the position in the catalogue, not in `Steps`.
        try {
            block.Steps.push_back(ReadStep(steps[i]));
        } catch (const std::exception& error) {
            Engine::Log::Error("{}: block {} step {}: {}", file, index, i, error.what());
        }
    }
    return block;
}

}  // namespace

// Prints the type followed by the members that count for it, so a wait with `Time` 2.5 reads "Time
// 2.5". `Param` is added only when it is not blank.
std::string Condition::ToString() const {
    auto type = EnumText(Type);
    switch (Type) {
        case ConditionType::Time:
            return fmt::format("{} {}", type, Time);
        case ConditionType::UserAction:
            return IsBlank(Param) ? fmt::format("{} {}", type, Kelvor::NameOf(UserAction))
                                  : fmt::format("{} {} {}", type, Kelvor::NameOf(UserAction), Param);
        case ConditionType::DriveEvent:
            return fmt::format("{} {} {}", type, NameOf(DriveEvent), EnumText(DriveEventResult));
        case ConditionType::DriveNotification:
            return fmt::format("{} {}", type, EnumText(DriveNotification));
        case ConditionType::DriveFlag:
            return IsBlank(Param) ? fmt::format("{} {}", type, FlagsText(DriveFlag))
                                  : fmt::format("{} {} {}", type, FlagsText(DriveFlag), Param);
        case ConditionType::None:
        case ConditionType::InSequence:
            break;
    }
    return type;
}

// The two sides are not interchangeable: `condition` holds the requirement and may contain
// wildcards, while `value` is what happened. Different types never match.
bool CheckCondition(const Condition& condition, const Condition& value) {
    if (condition.Type != value.Type) {
        return false;
    }
    switch (condition.Type) {
        // None is never met, not even by another None, so a condition left at its default cannot
        // fire.
        case ConditionType::None:
            return false;
        case ConditionType::InSequence:
            return true;
        case ConditionType::Time:
            // The required time is a minimum: a condition of 3 s is met by 3 and 3.5 but not by
            // 2.9.
            return condition.Time <= value.Time;
        case ConditionType::UserAction:
            // An empty parameter in the condition accepts any parameter; otherwise the two must be
            // equal.
            return condition.UserAction == value.UserAction && (condition.Param.empty() || condition.Param == value.Param);
        case ConditionType::DriveEvent:
            // Any is a wildcard only on the condition's side. A condition asking for Failure is
            // not met by an event whose result is Any.
            return condition.DriveEvent == value.DriveEvent &&
                   (condition.DriveEventResult == DriveEventResult::Any || condition.DriveEventResult == value.DriveEventResult);
        case ConditionType::DriveNotification:
            return condition.DriveNotification == value.DriveNotification &&
                   (condition.Outcome == Outcome::Any || condition.Outcome == value.Outcome);
        // All wanted flags must be set, and extra ones do no harm. Wanting OnRoad and BusStop is
        // met by OnRoad, BusStop and BusStopApproach together, but not by OnRoad alone. Wanting no
        // flag is met by every flag event.
        case ConditionType::DriveFlag: {
            const auto wanted = static_cast<int32_t>(condition.DriveFlag);
            return (static_cast<int32_t>(value.DriveFlag) & wanted) == wanted;
        }
    }
    return false;
}

std::string TutorialStep::ToString() const { return fmt::format("{} => {}", TriggerCondition.ToString(), ResolveCondition.ToString()); }

TutorialDatabase TutorialDatabase::FromJson(std::string_view text, std::string_view file) {
    TutorialDatabase database;
    auto json = Json::parse(text, nullptr, false);
    // The object check is needed because value() throws on other JSON types, and the call below
    // stands outside the try blocks.
    if (json.is_discarded() || !json.is_object()) {
        Engine::Log::Error("{}: the tutorial cannot be read", file);
        return database;
    }
    const auto blocks = json.value("Blocks", Json::array());
    for (size_t i = 0; i < blocks.size(); ++i) {
        try {
            // The block is appended only once it has been read completely, so a failure leaves no
            // partial block behind.
            database.Blocks.push_back(ReadBlock(blocks[i], file, i));
        } catch (const std::exception& error) {
            Engine::Log::Error("{}: block {}: {}", file, i, error.what());
        }
    }
    if (auto debug = json.find("DebugBlock"); debug != json.end()) {
        try {
            // Passing the block count as the index puts step errors of the debug block one past
            // the last regular block: with 5 blocks, numbered 0 to 4, they are logged as block 5.
            database.DebugBlock = ReadBlock(*debug, file, blocks.size());
        } catch (const std::exception& error) {
            Engine::Log::Error("{}: the debug block: {}", file, error.what());
        }
    }
    // The result is not used: breaches are logged, and the database is returned all the same.
    database.Validate();
    return database;
}

// Returns false even when the breach was a repeated identifier that has just been replaced, so a
// second run on the same data can give true.
bool TutorialDatabase::Validate() {
    bool valid = true;
    // One set for blocks and steps together, so a step may not share an identifier with a block
    // either.
    std::set<Guid> seen;
    auto unique = [&](Guid& id, const TutorialBlock& block) {
        if (!seen.insert(id).second) {
            // Logged before the replacement, so the message shows the identifier as the catalogue
            // has it.
            Engine::Log::Error("Tutorial Block {} {} repeats the identifier {}", EnumText(block.Trigger), block.Id().ToString(),
                               id.ToString());
            // The first holder keeps the identifier and the later one gets the new one. That is
            // entered in the set too, so it takes part in the remaining checks.
            id = Guid::NewGuid();
            seen.insert(id);
            valid = false;
        }
    };
    bool hasFirstDrive = false;
    // Gathers pointers so that the debug block goes through the same checks as the others, after
    // them. They stay valid because `Blocks` does not grow during the loop.
    for (TutorialBlock* block : [&] {
             std::vector<TutorialBlock*> all;
             all.reserve(Blocks.size());
             for (auto& each : Blocks) {
                 all.push_back(&each);
             }
             all.push_back(&DebugBlock);
             return all;
         }()) {
        // An empty debug block means there is none to check, so its identifier is not entered
        // either.
        if (block == &DebugBlock && DebugBlock.Steps.empty()) {
            continue;
        }
        unique(block->TutorialBlockID, *block);
        for (auto& step : block->Steps) {
            unique(step.TutorialStepID, *block);
        }
        // One step with an InSequence trigger is enough. Steps that could not be read are already
        // gone, so a sequence block that lost all its InSequence steps is reported below as well.
        const bool hasSequenceSteps = std::ranges::any_of(
            block->Steps, [](const TutorialStep& step) { return step.TriggerCondition.Type == ConditionType::InSequence; });
        // Both sequence checks only report; neither the flag nor the steps are changed.
        if (hasSequenceSteps && !block->IsSequence) {
            Engine::Log::Error("Tutorial Block {} {} has Sequence elements but is not marked as Sequence", EnumText(block->Trigger),
                               block->Id().ToString());
            valid = false;
        }
        if (!hasSequenceSteps && block->IsSequence) {
            Engine::Log::Error("Tutorial Block {} {} has no sequence elements but is marked as Sequence", EnumText(block->Trigger),
                               block->Id().ToString());
            valid = false;
        }
        // Compared after the duplicate check, so a block that has just lost this identifier does
        // not count; the first holder was counted on its own turn. The debug block cannot stand in
        // for the first drive.
        hasFirstDrive = hasFirstDrive || (block != &DebugBlock && block->Id() == *Guid::Parse(kFirstDriveTutorialBlock));
    }
    if (!hasFirstDrive) {
        Engine::Log::Error("The tutorial has no block {} for the first drive", kFirstDriveTutorialBlock);
        valid = false;
    }
    return valid;
}

}  // namespace Taviq::Kelvor::Tutorial
