#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/states/GameState.h"
#include "engine/core/Task.h"

namespace Taviq::Kelvor {

class CompanyManager;
class ExperienceManager;
class MissionManager;
class PopupManager;
class ProfileSlotManager;

/// The support screen: the player writes to the support address, or enters a four-character code that support
/// gave out to have money, driver level and story restored from the remote database. Its way back leads straight
/// to the screen that opened it.
class StateSupport : public GameState {
public:
    /// The children of a code's node that a restore reads.
    static constexpr std::string_view CreditsKey = "Credits";
    static constexpr std::string_view LevelKey = "Level";
    static constexpr std::string_view MissionKey = "Mission";
    /// Logged as an error when a restore gets nothing, beside the download error's popup: a code that names no
    /// progress, or a database that cannot be read.
    static constexpr std::string_view NothingRestoredError = "Could not retrieve data from remote database! Savegame was not patched.";

    /// The support contact; the contact link is "mailto:" followed by it. Empty: the game names no contact.
    std::string supportEmailAddress;
    /// s of real time a restore waits for the database before it gives up with the download error, so that the
    /// waiting popup never stays for good.
    double restoreTimeout = 15.0;

    /// Where the way back leads. Set by the button that opens the screen, before the loading that shows it: the
    /// support screen then takes over that screen's scenes and sound banks, so that the loading keeps them and the
    /// direct return finds them in place.
    void SetStateToReturnTo(GameState* state);
    [[nodiscard]] GameState* StateToReturnTo() const { return stateToReturnTo.Get(); }

    void Enter(ITypeStateBase* from) override;
    void InitDependencies(ApplicationManager& registry) override;

    /// Opens the player's mail program with the support address; nothing without one.
    void OpenEmail();
    /// One "@" between a name and a domain, and nothing that a "mailto:" link would read as more than the address:
    /// no blank, no control character, none of "?&#%,;:<>\"" and no second address.
    [[nodiscard]] static bool IsPlainEmailAddress(std::string_view address);
    /// A code of exactly four characters starts a restore, sent unchanged; any other length, or a code holding "/",
    /// "\", "." or a control character, shows the code error and asks nothing. The database answers for the rest.
    void RequestSavegameFromSupport(std::string code);
    /// Straight back to the screen that opened support, without the loading state; to the company selection
    /// (through it) when no screen did.
    void ReturnToPreviousState();

    /// A restore is waiting for the database.
    [[nodiscard]] bool IsRestoring() const { return restoring; }

    /// What a restore sets: each a whole number in 32 bits, none of them below 0.
    struct RestoredProgress {
        int32_t credits = 0;
        int32_t level = 0;
        int32_t mission = 0;
    };
    /// The progress in the database's answer, or none when any of the three is missing or no such number.
    [[nodiscard]] static std::optional<RestoredProgress> ReadProgress(const std::map<std::string, std::optional<std::string>>& values);

private:
    Engine::Task<> InitializeUIData(ITypeStateBase* from);
    void EnterScreen(ITypeStateBase* from) { GameState::Enter(from); }
    Engine::Task<> RestoreSavegame(std::string code);
    void ApplyProgress(const RestoredProgress& progress);

    Engine::Ref<GameState> stateToReturnTo;
    bool restoring = false;
    // Services outlive the states.
    PopupManager* popups = nullptr;
    CompanyManager* company = nullptr;
    ExperienceManager* experience = nullptr;
    MissionManager* missions = nullptr;
    ProfileSlotManager* profileSlots = nullptr;
};

}  // namespace Taviq::Kelvor
