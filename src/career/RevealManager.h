#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <boost/describe/enum.hpp>

#include "career/ExperienceManager.h"
#include "career/Reward.h"
#include "engine/core/Ref.h"
#include "engine/scene/Routine.h"
#include "framework/application/NotifyPropertyChangedBase.h"
#include "routes/RouteData.h"
#include "services/AnalyticsSystem.h"
#include "vehicle/BusData.h"

namespace Taviq::Kelvor {

class BusManager;
class CompanyManager;

/// Where a counted value came from.
enum class RewardSource : int32_t { None = 0, LevelUp = 1, Daily = 2, Mission = 3 };
BOOST_DESCRIBE_ENUM(RewardSource, None, LevelUp, Daily, Mission)

/// The kinds of card that gather every reveal of their kind while they wait.
enum class CombineRevealableId : int32_t { None = 0, Bus = 1, Route = 2, District = 3 };

/// One card of the reward-reveal popup: newly unlocked buses, routes or districts, or money paid at a level-up.
struct Revealable {
    struct Currency {
        int32_t amount = 0;  ///< money units
        RewardSource source = RewardSource::None;
    };
    /// The first item, then the ones merged into this card in merge order.
    std::variant<std::vector<BusID>, std::vector<Route>, std::vector<District>, Currency> content;

    [[nodiscard]] CombineRevealableId CombineId() const;
    [[nodiscard]] RewardType Type() const;
    /// How many items the card holds, or the amount of money.
    [[nodiscard]] int32_t Value() const;
    /// The text key of the card's title, from its first item.
    [[nodiscard]] std::string TitleKey() const;
    /// Merges a card of the same kind; an item the card already holds is not counted again.
    bool TryCombine(const Revealable& other);
};

/// What the screens show of an experience track while they count it up to the real one; every figure is the
/// display's.
class RevealableExperienceInfo : public Application::NotifyPropertyChangedBase, public IExperienceInfo {
public:
    RevealableExperienceInfo() = default;
    /// Shows the real total less `reserve`.
    RevealableExperienceInfo(const ExperienceInfo& real, int64_t reserve);

    [[nodiscard]] const ExperienceInfo& Display() const { return display; }
    [[nodiscard]] bool MaxLevel() const override { return display.MaxLevel(); }
    [[nodiscard]] int32_t Level() const override { return display.Level(); }
    [[nodiscard]] int64_t TotalXP() const override { return display.TotalXP(); }
    [[nodiscard]] int64_t LevelXP() const override { return display.LevelXP(); }
    [[nodiscard]] int64_t NextLevelTotalXP() const override { return display.NextLevelTotalXP(); }
    [[nodiscard]] int64_t NextLevelXP() const override { return display.NextLevelXP(); }
    [[nodiscard]] int64_t NextLevelMissingXP() const override { return display.NextLevelMissingXP(); }
    /// XP of the real level that the display does not show yet.
    [[nodiscard]] int64_t Delta() const;
    [[nodiscard]] int64_t RealTotalXP() const { return real ? real->TotalXP() : display.TotalXP(); }

    /// Each moves the display towards the real total, never past it; false, with nothing raised, when it is there.
    bool ApplyXP();
    bool ApplyAmount(int64_t step);
    bool ApplyUpTo(int64_t limit);

private:
    bool Show(int64_t total, std::string_view notification);

    Engine::Ref<const ExperienceInfo> real;
    ExperienceInfo display;
};

/// A counted value that the screens count up to its real one: the money or the fleet's slots.
class RevealableValue : public Application::NotifyPropertyChangedBase {
public:
    RevealableValue() = default;
    RevealableValue(std::function<int32_t()> realValue, RewardSource source) : realValue(std::move(realValue)), source(source) {}

    [[nodiscard]] int32_t Value() const { return value; }
    [[nodiscard]] int32_t Delta() const { return delta; }
    /// Read when asked.
    [[nodiscard]] int32_t RealValue() const { return realValue ? realValue() : 0; }
    [[nodiscard]] RewardSource Source() const { return source; }

    /// Each false, with nothing raised, when the value already shows the real one.
    bool Apply();
    bool ApplyAmount(int32_t amount);
    bool ApplyUpTo(int32_t limit);

private:
    std::function<int32_t()> realValue;
    RewardSource source = RewardSource::None;
    int32_t value = 0;
    int32_t delta = 0;
};

/// Queues reveals while the player is busy and shows them one at a time; reveals of one kind share a waiting card.
class RevealManager : public Application::NotifyPropertyChangedBase {
public:
    /// Where its reports go: the analytics of the moment.
    AnalyticsLink analytics;
    struct Services {
        const ExperienceManager* experience = nullptr;
        const CompanyManager* company = nullptr;
        const BusManager* buses = nullptr;
        std::function<void()> saveInBackground;  ///< saves the present profile; may be empty
    };

    void InitDependencies(Services services);
    /// Takes displayed copies of the experience tracks, which the experience manager's own `Init` makes first.
    void Init();
    /// The experience manager loaded other tracks: the displayed copies start again from them.
    void OnExperienceManagerLoaded();

    [[nodiscard]] RevealableExperienceInfo& DriverInfo() { return driverInfo; }
    [[nodiscard]] RevealableExperienceInfo& ManagmentInfo() { return managmentInfo; }
    [[nodiscard]] RevealableValue& Currency() { return currency; }
    [[nodiscard]] RevealableValue& BusSlots() { return busSlots; }
    /// Counts the display up to the real total over `seconds` on an eased curve, ending exactly on it; at once for
    /// no time. Run it on a component of the screen that shows it.
    static Engine::Routine AnimateXPReveal(Engine::Ref<RevealableExperienceInfo> info, float seconds);

    void StageRevealable(Revealable reveal);
    /// Shows the next card unless reveals are held back.
    void TriggerNextReveal();
    /// The popup's Next button; false when nothing was left to show, and then the profile is saved.
    bool UserNext();

    [[nodiscard]] const std::optional<Revealable>& CurrentReveal() const { return currentReveal; }
    [[nodiscard]] size_t QueuedCount() const { return revealQueue.size(); }
    [[nodiscard]] bool SupressReveals() const { return supressReveals; }
    /// Holding reveals back puts the card on show back at the end of the queue.
    void SetSupressReveals(bool hold);
    /// For looking at the popup: stages the card of a newly unlocked Highline11 and shows the next card.
    void ShowDebugReveal();
    /// A new profile shows nothing of the last one's reveals.
    void Clear();

private:
    bool DoReveal();

    Services services;
    RevealableExperienceInfo driverInfo;
    RevealableExperienceInfo managmentInfo;
    RevealableValue currency;
    RevealableValue busSlots;

    std::optional<Revealable> currentReveal;
    std::deque<Revealable> revealQueue;
    std::map<CombineRevealableId, size_t> openCards;  ///< waiting card of each kind, by its place in the queue
    bool supressReveals = false;
};

}  // namespace Taviq::Kelvor
