#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <boost/describe/enum.hpp>

#include "app/states/EGameStateType.h"
#include "drive/DriveEvent.h"
#include "drive/DriveFlagManager.h"
#include "drive/DrivingNotification.h"
#include "input/UserAction.h"
#include "persistence/Guid.h"

namespace Taviq::Kelvor::Tutorial {

enum class ConditionType : uint8_t {
    None = 0,
    InSequence = 1,
    Time = 2,
    UserAction = 3,
    DriveEvent = 4,
    DriveNotification = 5,
    DriveFlag = 6
};
BOOST_DESCRIBE_ENUM(ConditionType, None, InSequence, Time, UserAction, DriveEvent, DriveNotification, DriveFlag)

enum class BlockTrigger : int32_t { None = 0, NotComplitedYet = 1, NoUserProfile = 2, DriveRoute = 3 };
BOOST_DESCRIBE_ENUM(BlockTrigger, None, NotComplitedYet, NoUserProfile, DriveRoute)

enum class TutorialBlockFlags : int32_t { None = 0, CompliteOnCancel = 1, RewardFirstDrive = 2, KeepDissabledFeaturesUntilStateChange = 4 };
BOOST_DESCRIBE_ENUM(TutorialBlockFlags, None, CompliteOnCancel, RewardFirstDrive, KeepDissabledFeaturesUntilStateChange)

enum class StepFlag : int32_t {
    None = 0,
    PauseGame = 1,        ///< has no effect
    BlockUserAction = 2,  ///< has no effect
    CanBeSkipedFrom = 4,
    CanSkipTrigger = 8,
    CanSkipOver = 16,
    CanSkipResolve = 32,
    CanSkipIfComplitedInUserProfile = 64,
    IgnoreStateValid = 128,
};
BOOST_DESCRIBE_ENUM(StepFlag, None, PauseGame, BlockUserAction, CanBeSkipedFrom, CanSkipTrigger, CanSkipOver, CanSkipResolve,
                    CanSkipIfComplitedInUserProfile, IgnoreStateValid)

/// How the overlay shows a step; a step may be shown in several ways at once.
enum class StepVisual : int32_t { None = 0, YelkaToaster = 1, YelkaDialogue = 2, YelkaInfoPage = 4, TouchIndicator = 8, GamePadHint = 16 };
BOOST_DESCRIBE_ENUM(StepVisual, None, YelkaToaster, YelkaDialogue, YelkaInfoPage, TouchIndicator, GamePadHint)

enum class DriveEventResult : int32_t { Any = 0, Sucess = 1, Failure = 2, Prepare = 3 };
BOOST_DESCRIBE_ENUM(DriveEventResult, Any, Sucess, Failure, Prepare)

enum class Outcome : int32_t { Any = 0, Postive = 1, Negative = 2, Neutral = 3 };
BOOST_DESCRIBE_ENUM(Outcome, Any, Postive, Negative, Neutral)

/// Gameplay that a shown step may switch off. DriveNotifications, DailyPopups and ServeAdds have no effect.
enum class GamePlayFeatures : int32_t {
    None = 0,
    TickedSale = 1,
    DriveEvents = 2,
    DriveNotifications = 4,
    RewardPopups = 8,
    DailyPopups = 16,
    ServeAdds = 32,
    AutoReset = 64,
};
BOOST_DESCRIBE_ENUM(GamePlayFeatures, None, TickedSale, DriveEvents, DriveNotifications, RewardPopups, DailyPopups, ServeAdds, AutoReset)

template <class E>
[[nodiscard]] constexpr bool Has(E flags, E flag) {
    return (static_cast<int32_t>(flags) & static_cast<int32_t>(flag)) != 0;
}
template <class E>
[[nodiscard]] constexpr bool SharesBit(E a, E b) {
    return Has(a, b);
}
template <class E>
[[nodiscard]] constexpr E Without(E flags, E removed) {
    return static_cast<E>(static_cast<int32_t>(flags) & ~static_cast<int32_t>(removed));
}
template <class E>
[[nodiscard]] constexpr E Either(E a, E b) {
    return static_cast<E>(static_cast<int32_t>(a) | static_cast<int32_t>(b));
}

/// What a step waits for, or a gameplay event as the tutorial hears it. Only the members of `Type` count.
struct Condition {
    ConditionType Type = ConditionType::None;
    Kelvor::UserAction UserAction = Kelvor::UserAction::None;
    Kelvor::DriveEvent DriveEvent = Kelvor::DriveEvent::None;
    Tutorial::DriveEventResult DriveEventResult = Tutorial::DriveEventResult::Any;
    DrivingNotificationsType DriveNotification = DrivingNotificationsType::None;
    Kelvor::DriveFlag DriveFlag = Kelvor::DriveFlag::None;
    float Time = 0.0f;    ///< s
    std::string Param{};  ///< a user action's parameter, or for a profile check a route's GUID
    Tutorial::Outcome Outcome = Tutorial::Outcome::Any;

    /// The log's text form.
    [[nodiscard]] std::string ToString() const;
};

/// Whether a step's `condition` is met by the event `value`.
[[nodiscard]] bool CheckCondition(const Condition& condition, const Condition& value);

/// One thing the guide says or asks. Its three texts are text keys: for touch, for a pad and for a keyboard (the
/// touch text stands in for a missing one), and the touch text's key also names the guide's spoken line.
struct TutorialStep {
    Guid TutorialStepID;
    StepFlag Flags = StepFlag::None;
    Condition TriggerCondition;
    Condition ResolveCondition;
    GamePlayFeatures DissabledFeatures = GamePlayFeatures::None;
    GamePlayFeatures EnabledFeatures = GamePlayFeatures::None;
    StepVisual Visual = StepVisual::None;
    std::string Title, TextTouch, TextGamePad, TextKeyboard;

    [[nodiscard]] const Guid& Id() const { return TutorialStepID; }
    /// "trigger => resolve", for the log.
    [[nodiscard]] std::string ToString() const;
};

/// A short lesson: steps in order (a sequence block) or independent hints (a free block).
struct TutorialBlock {
    Guid TutorialBlockID;
    int32_t Priority = 0;
    TutorialBlockFlags Flags = TutorialBlockFlags::None;
    EGameStateType StartPoint = EGameStateType::None;
    std::vector<EGameStateType> ValidStates;  ///< leaving them cancels the block; empty: anywhere
    BlockTrigger Trigger = BlockTrigger::None;
    std::string TriggerParam;
    bool IsSequence = false;
    GamePlayFeatures DissabledFeatures = GamePlayFeatures::None;
    std::vector<TutorialStep> Steps;

    [[nodiscard]] const Guid& Id() const { return TutorialBlockID; }
};

/// The authored tutorial: the blocks, in priority-tie order, and the block the debug aid shows.
struct TutorialDatabase {
    std::vector<TutorialBlock> Blocks;
    TutorialBlock DebugBlock;

    /// Reads the catalogue's JSON form; `file` names it in errors. A broken block or step is logged with its place
    /// and left out; the rules of valid data are checked and every breach logged (see `Validate`).
    [[nodiscard]] static TutorialDatabase FromJson(std::string_view text, std::string_view file);
    /// Logs every breach of the data's rules and gives a repeated identifier a new one; true when there was none.
    bool Validate();
};

/// The fixed identifiers of the first drive: its route (the company's first route) and its block.
inline constexpr std::string_view kFirstDriveRoute = "6044240f-b96e-4bcb-9f80-d7e00b7b9d06";
inline constexpr std::string_view kFirstDriveTutorialBlock = "a2ba3c27-8f56-4bb9-8d9b-5b8a031d24a9";

}  // namespace Taviq::Kelvor::Tutorial
