/*
 * Runs the support screen: the mail link, the way back, and the restore of progress by code. A
 * code is checked locally first, then a coroutine shows a waiting popup, asks the remote database
 * and races its answer against a timeout. The answer is parsed as a whole into three numbers, and
 * only a complete set is applied to company, experience and missions and then saved. No database,
 * a fault, a timeout and unusable data all end in the same error popup.
 */
#include "app/states/StateSupport.h"

#include <algorithm>
#include <charconv>

#include "app/ApplicationManager.h"
#include "app/common/AsyncHelper.h"
#include "app/states/StateCompanySelection.h"
#include "career/CompanyManager.h"
#include "career/ExperienceManager.h"
#include "career/MissionManager.h"
#include "engine/core/Log.h"
#include "engine/host/App.h"
#include "engine/text/Utf8.h"
#include "framework/binding/DataContext.h"
#include "persistence/ProfileSlotManager.h"
#include "services/RemoteDatabase.h"
#include "ui/PopupManager.h"

namespace Taviq::Kelvor {
namespace {

constexpr size_t kCodeLength = 4;  ///< characters of a code, counted in 16-bit units

// Accepts only text that is a number from its first character to its last. "12a" stops the parser
// before the end, "2147483648" overflows 32 bits, "" has no digits and "-1" parses but is
// negative, so each gives none; "007" gives 7.
std::optional<int32_t> WholeNumber(const std::optional<std::string>& text) {
    if (!text) {
        return std::nullopt;
    }
    int32_t value = 0;
    auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
    if (error != std::errc() || end != text->data() + text->size() || text->empty() || value < 0) {
        return std::nullopt;
    }
    return value;
}

/// The code becomes a node's key in the database's path: a separator or a dot would lead to another node, and a
/// control character (C0, DEL or C1) has no place in a code a person reads out.
bool IsSafeCode(std::string_view code) {
    for (size_t i = 0; i < code.size(); ++i) {
        const auto byte = static_cast<unsigned char>(code[i]);
        if (byte < 0x20 || byte == 0x7F || byte == '/' || byte == '\\' || byte == '.') {
            return false;
        }
        // In UTF-8 the C1 controls are the byte 0xC2 followed by 0x80 to 0x9F, so two bytes must
        // be looked at together: U+0085 is C2 85 and is refused, while C2 A0 passes.
        if (byte == 0xC2 && i + 1 < code.size() && static_cast<unsigned char>(code[i + 1]) <= 0x9F) {
            return false;  // U+0080 to U+009F
        }
    }
    return true;
}

}  // namespace

void StateSupport::InitDependencies(ApplicationManager& registry) {
    GameState::InitDependencies(registry);
    popups = registry.Get<PopupManager>();
    company = registry.Get<CompanyManager>();
    experience = registry.Get<ExperienceManager>();
    missions = registry.Get<MissionManager>();
    profileSlots = registry.Get<ProfileSlotManager>();
}

void StateSupport::SetStateToReturnTo(GameState* state) {
    // Null clears the way back but leaves the scenes and sound banks taken over earlier. Passing
    // this state itself stores it without copying its own lists.
    stateToReturnTo = state != nullptr ? Engine::Ref<GameState>(*state) : Engine::Ref<GameState>();
    if (state != nullptr && state != this) {
        scenes = state->ScenesToLoad();
        soundBanks = state->BanksToLoad();
    }
}

void StateSupport::Enter(ITypeStateBase* from) { (void)AsyncHelper::LogExceptionIfFaulted(InitializeUIData(from)); }

Engine::Task<> StateSupport::InitializeUIData(ITypeStateBase* from) {
    Application::UI::DataContext::AssignReference(Owner(), *this);
    EnterScreen(from);
    co_return;
}

void StateSupport::OpenEmail() {
    if (!supportEmailAddress.empty()) {
        (void)Engine::App::OpenUrl("mailto:" + supportEmailAddress);
    }
}

bool StateSupport::IsPlainEmailAddress(std::string_view address) {
    const size_t at = address.find('@');
    // An at sign at index 0 leaves no name before it, and one at the last index leaves no domain
    // after it.
    if (at == std::string_view::npos || at == 0 || at + 1 == address.size() || address.find('@', at + 1) != std::string_view::npos) {
        return false;
    }
    return std::ranges::none_of(address, [](char c) {
        const auto u = static_cast<unsigned char>(c);
        // The comparison is made on unsigned bytes, so the bytes of non-ASCII letters lie above
        // 0x7F and are accepted; a signed char would make them negative.
        return u <= 0x20 || u == 0x7F || std::string_view("?&#%,;:<>\"\\").find(c) != std::string_view::npos;
    });
}

void StateSupport::ReturnToPreviousState() {
    if (!stateToReturnTo) {
        // Reached without its button (no screen lent it): the company selection is always a way on.
        if (Registry() != nullptr) {
            Registry()->SwitchToStateSafe<StateCompanySelection>(true);
        }
        return;
    }
    if (StateOwner() == nullptr) {
        return;
    }
    GameState& back = *stateToReturnTo;
    // The typeid of the dereferenced reference names the object's concrete class, not GameState,
    // and that is the state the owner is asked to switch to.
    StateOwner()->ScheduleSwitchToState(std::type_index(typeid(back)));
}

void StateSupport::RequestSavegameFromSupport(std::string code) {
    // The length is in UTF-16 units, so a character outside the basic plane counts as two and two
    // such characters already fill the four. Both checks come before the coroutine starts, so a
    // refused code shows no waiting popup.
    if (Engine::Utf8::Utf16Length(code) != kCodeLength || !IsSafeCode(code)) {
        if (popups != nullptr) {
            popups->CreateGenericPopup("ui_generic_error", "ui_support_savegame_popup_TAN_error", true, PopupType::Error,
                                       PopupResolutions::Confirm, PopupContext::Negative, {}, {});
        }
        return;
    }
    (void)AsyncHelper::LogExceptionIfFaulted(RestoreSavegame(std::move(code)));
}

// All or nothing: with Credits "500", Level "3" and Mission "x" the result is none, so a damaged
// node can't restore the money without the story. A key that is absent and a key without a value
// are treated alike.
std::optional<StateSupport::RestoredProgress> StateSupport::ReadProgress(const std::map<std::string, std::optional<std::string>>& values) {
    auto read = [&values](std::string_view key) {
        auto found = values.find(std::string(key));
        return found != values.end() ? WholeNumber(found->second) : std::nullopt;
    };
    auto credits = read(CreditsKey);
    auto level = read(LevelKey);
    auto mission = read(MissionKey);
    if (!credits || !level || !mission) {
        return std::nullopt;
    }
    return RestoredProgress{*credits, *level, *mission};
}

// The code is taken by value because the coroutine frame must own it across the wait; a reference
// to the caller's string could dangle once the caller returns.
Engine::Task<> StateSupport::RestoreSavegame(std::string code) {
    restoring = true;
    std::shared_ptr<GenericPopupInfo> waiting;
    if (popups != nullptr) {
        waiting = popups->CreateGenericPopup("ui_support_savegame_popup_title", "ui_support_savegame_popup_description", true,
                                             PopupType::Info, PopupResolutions::Wait, PopupContext::Neutral, {}, {});
    }
    // Asked for at each restore: the platform makes its database when its services have started, if ever.
    std::shared_ptr<IRemoteDatabase> database = Registry() != nullptr ? Registry()->RemoteDatabase() : nullptr;
    // Stays empty when there is no database, when the retrieval fails and when time runs out, so
    // the code after the wait needs just one failure path.
    std::optional<IRemoteDatabase::Values> values;
    if (database) {
        auto retrieval = database->RetrieveData(code, {std::string(CreditsKey), std::string(LevelKey), std::string(MissionKey)});
        // The answer, or nothing once the database has kept the player waiting too long.
        Engine::TaskCompletionSource<std::optional<IRemoteDatabase::Values>> answer;
        // A faulted retrieval is turned into an empty answer instead of being rethrown at the
        // await. Otherwise the coroutine would end there, leaving `restoring` set and the waiting
        // popup open.
        retrieval.ContinueWith([retrieval, answer]() mutable {
            answer.SetResult(retrieval.IsSucceeded() ? retrieval.Result() : std::nullopt);
            if (retrieval.IsFaulted()) {
                Engine::Log::Exception(retrieval.Error(), "the support's restore");
            }
        });
        Engine::Delay(restoreTimeout).ContinueWith([answer]() mutable {
            // Whichever continuation sets the answer first decides the outcome. The returned flag
            // tells whether the timer won, so the warning is not logged when the database answered
            // earlier, and a reply after the timeout is not applied.
            if (answer.SetResult(std::nullopt)) {
                Engine::Log::Warning("The remote database did not answer in time");
            }
        });
        auto answered = answer.GetTask();
        values = co_await answered;
    }
    std::optional<RestoredProgress> progress = values ? ReadProgress(*values) : std::nullopt;
    if (values && !progress) {
        Engine::Log::Warning("The support code's node does not hold three whole numbers {}, {} and {}", CreditsKey, LevelKey, MissionKey);
    }
    if (progress) {
        ApplyProgress(*progress);
    } else {
        Engine::Log::Error("{}", NothingRestoredError);
    }
    // Cleared before the early return below, so the flag also falls when there is no popup
    // manager.
    restoring = false;
    if (popups == nullptr) {
        co_return;
    }
    if (waiting) {
        popups->RemovePopup(waiting);
    }
    if (progress) {
        popups->CreateGenericPopup("ui_generic_success", "ui_support_savegame_popup_success", true, PopupType::Info,
                                   PopupResolutions::Confirm, PopupContext::Positive, {}, {});
    } else {
        popups->CreateGenericPopup("ui_generic_error", "ui_support_savegame_popup_download_error", true, PopupType::Info,
                                   PopupResolutions::Confirm, PopupContext::Positive, {}, {});
    }
}

void StateSupport::ApplyProgress(const RestoredProgress& progress) {
    if (company != nullptr) {
        // The current sandbox flag is handed back with the new credits, so a restore changes the
        // money but not the kind of company.
        company->SetData({progress.credits, company->IsSandbox()});
    }
    if (experience != nullptr) {
        experience->RaiseDriverRecord(progress.level);
    }
    if (missions != nullptr) {
        // Each forced completion runs the ordinary one; a story that does not advance (its end, a sandbox company)
        // ends the loop.
        for (size_t guard = 0; guard <= missions->StoryMissions().size() + 1; ++guard) {
            // No running mission counts as index 0, so a restored mission of 0 completes nothing,
            // and a story already at or past the target is left as it is. If each completion
            // advances by one, going from 2 to 5 takes three passes. The guard caps the loop at
            // two passes more than there are story missions.
            std::optional<int32_t> running = missions->CurrentMissionIndex();
            if (running.value_or(0) >= progress.mission) {
                break;
            }
            missions->ForceCompleteCurrentMission();
            if (missions->CurrentMissionIndex() == running) {
                break;
            }
        }
    }
    // Kept at once: a player who closes the game right after the restore keeps what support gave back.
    if (profileSlots != nullptr) {
        profileSlots->SaveCurrentProfileSlotInBackground();
    }
}

}  // namespace Taviq::Kelvor
