#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <boost/describe/enum.hpp>

#include "career/Reward.h"
#include "framework/application/NotifyPropertyChangedBase.h"
#include "routes/RouteData.h"
#include "vehicle/BusData.h"

namespace Taviq::Kelvor {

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

/// Queues reveals while the player is busy and shows them one at a time; reveals of one kind share a waiting card.
class RevealManager : public Application::NotifyPropertyChangedBase {
public:
    void StageRevealable(Revealable reveal);
    /// Shows the next card unless reveals are held back.
    void TriggerNextReveal();
    /// The popup's Next button; false when nothing was left to show.
    bool UserNext();

    [[nodiscard]] const std::optional<Revealable>& CurrentReveal() const { return currentReveal; }
    [[nodiscard]] size_t QueuedCount() const { return revealQueue.size(); }
    [[nodiscard]] bool SupressReveals() const { return supressReveals; }
    /// Holding reveals back puts the card on show back at the end of the queue.
    void SetSupressReveals(bool hold);
    /// A new profile shows nothing of the last one's reveals.
    void Clear();

private:
    bool DoReveal();

    std::optional<Revealable> currentReveal;
    std::deque<Revealable> revealQueue;
    std::map<CombineRevealableId, size_t> openCards;  ///< waiting card of each kind, by its place in the queue
    bool supressReveals = false;
};

}  // namespace Taviq::Kelvor
