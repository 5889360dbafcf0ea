/*
 * Holds back what the player has gained and shows it step by step. Gains are staged as cards in a
 * queue, and DoReveal moves the front card into the current slot; a map of queue places lets later
 * gains of the same kind join a waiting card. Separately, displayed copies of experience, money
 * and bus slots trail the real figures until an Apply call catches them up. InitDependencies has
 * to run before Init, which reads the wired services.
 */
#include "career/RevealManager.h"

#include <algorithm>

#include "career/BusManager.h"
#include "career/CompanyManager.h"
#include "engine/core/Time.h"
#include "persistence/EnumNames.h"

namespace Taviq::Kelvor {

RevealableExperienceInfo::RevealableExperienceInfo(const ExperienceInfo& realInfo, int64_t reserve)
    : real(realInfo), display(realInfo.TotalXP() - reserve, realInfo.Table()) {}

int64_t RevealableExperienceInfo::Delta() const { return real ? real->LevelXP() - display.LevelXP() : 0; }

// Shared by the three Apply methods, which differ only in the total they ask for and the name they
// raise. The total is capped at the real one, so displaying 90 of 100 and adding 20 gives 100.
bool RevealableExperienceInfo::Show(int64_t total, std::string_view notification) {
    if (display.TotalXP() == RealTotalXP()) {
        return false;
    }
    display = ExperienceInfo(std::min(total, RealTotalXP()), display.Table());
    NotifyPropertyChanged(notification);
    return true;
}

bool RevealableExperienceInfo::ApplyXP() { return Show(RealTotalXP(), "ApplyXP"); }
bool RevealableExperienceInfo::ApplyAmount(int64_t step) { return Show(display.TotalXP() + step, "ApplyAmount"); }
bool RevealableExperienceInfo::ApplyUpTo(int64_t limit) { return Show(limit, "ApplyUpTo"); }

bool RevealableValue::Apply() {
    int32_t real = RealValue();
    if (value == real) {
        return false;
    }
    value = real;
    delta = 0;
    NotifyPropertyChanged("Apply");
    return true;
}

bool RevealableValue::ApplyAmount(int32_t amount) {
    int32_t real = RealValue();
    if (value == real) {
        return false;
    }
    // The sum is formed in 64 bits so that a large amount cannot overflow before the cap: 90 plus
    // 20 against a real 100 shows 100 and leaves a delta of 0.
    value = static_cast<int32_t>(std::min<int64_t>(int64_t{value} + amount, real));
    delta = real - value;
    NotifyPropertyChanged("ApplyAmount");
    return true;
}

bool RevealableValue::ApplyUpTo(int32_t limit) {
    int32_t real = RealValue();
    if (value == real) {
        return false;
    }
    // The limit is the new value itself, not a step: limit 60 against a real 100 shows 60 and
    // leaves a delta of 40, whatever was shown before.
    value = std::min(limit, real);
    delta = real - value;
    NotifyPropertyChanged("ApplyUpTo");
    return true;
}

CombineRevealableId Revealable::CombineId() const {
    // The cases follow the order of the variant's alternatives, as do the numbered get calls
    // below; reordering the variant means changing them all.
    switch (content.index()) {
        case 0:
            return CombineRevealableId::Bus;
        case 1:
            return CombineRevealableId::Route;
        case 2:
            return CombineRevealableId::District;
        default:
            return CombineRevealableId::None;
    }
}

RewardType Revealable::Type() const { return CombineId() == CombineRevealableId::None ? RewardType::Currency : RewardType::Item; }

int32_t Revealable::Value() const {
    return std::visit(
        [](const auto& items) -> int32_t {
            if constexpr (std::is_same_v<std::decay_t<decltype(items)>, Currency>) {
                return items.amount;
            } else {
                return static_cast<int32_t>(items.size());
            }
        },
        content);
}

std::string Revealable::TitleKey() const {
    // An empty list fails its test and falls through to the empty key at the end, so front is
    // never called on it.
    if (const auto* buses = std::get_if<0>(&content); buses && !buses->empty()) {
        return fmt::format("BusData_{}_Name", EnumText(buses->front()));
    }
    if (const auto* routes = std::get_if<1>(&content); routes && !routes->empty()) {
        return fmt::format("route_name_{}{}", EnumText(routes->front().District), routes->front().RouteNumber);
    }
    if (const auto* districts = std::get_if<2>(&content); districts && !districts->empty()) {
        return District::GetDistrictNameFull(districts->front().ID);
    }
    if (const auto* money = std::get_if<3>(&content)) {
        return EnumText(money->source) + "_name";
    }
    return {};
}

namespace {

template <class T, class Same>
void MergeNew(std::vector<T>& into, const std::vector<T>& from, Same same) {
    for (const T& item : from) {
        // The search covers items appended earlier in this loop too, so a duplicate within the
        // incoming list is also dropped.
        if (std::ranges::none_of(into, [&](const T& held) { return same(held, item); })) {
            into.push_back(item);
        }
    }
}

}  // namespace

bool Revealable::TryCombine(const Revealable& other) {
    // Money cards are refused even against each other, so each payment keeps its own amount and
    // source.
    if (other.CombineId() != CombineId() || CombineId() == CombineRevealableId::None) {
        return false;
    }
    if (auto* buses = std::get_if<0>(&content)) {
        MergeNew(*buses, std::get<0>(other.content), std::equal_to<>());
    } else if (auto* routes = std::get_if<1>(&content)) {
        MergeNew(*routes, std::get<1>(other.content), [](const Route& a, const Route& b) { return a.RouteID == b.RouteID; });
    } else if (auto* districts = std::get_if<2>(&content)) {
        MergeNew(*districts, std::get<2>(other.content), [](const District& a, const District& b) { return a.ID == b.ID; });
    }
    return true;
}

void RevealManager::StageRevealable(Revealable reveal) {
    CombineRevealableId kind = reveal.CombineId();
    if (kind != CombineRevealableId::None) {
        if (auto open = openCards.find(kind); open != openCards.end()) {
            // The map is keyed by kind, so the card at that place has the same kind and the merge
            // is accepted. The card keeps its place in the queue.
            revealQueue[open->second].TryCombine(reveal);
            return;
        }
        // Taken before the push, the queue's size is exactly the index the new card will get.
        openCards[kind] = revealQueue.size();
    }
    revealQueue.push_back(std::move(reveal));
}

bool RevealManager::DoReveal() {
    if (revealQueue.empty()) {
        // Clearing and notifying on an empty queue tells listeners that no card is on show any
        // more.
        currentReveal.reset();
        NotifyPropertyChanged("CurrentReveal");
        return false;
    }
    currentReveal = std::move(revealQueue.front());
    revealQueue.pop_front();
    // Once on show, a card takes no more items; the next gain of its kind opens a new one.
    openCards.erase(currentReveal->CombineId());
    // Removing the front moves every waiting card up one place. With bus, money and route queued,
    // the route's place goes from 2 to 1. No remaining entry can be 0, since the front card's kind
    // was just erased.
    for (auto& [kind, place] : openCards) {
        --place;
    }
    NotifyPropertyChanged("CurrentReveal");
    return true;
}

void RevealManager::ShowDebugReveal() {
    StageRevealable({std::vector<BusID>{BusID::Highline11}});
    DoReveal();
}

void RevealManager::TriggerNextReveal() {
    // While reveals are held, cards simply stay queued and keep merging.
    if (!supressReveals) {
        DoReveal();
    }
}

bool RevealManager::UserNext() {
    // The player moves on from the card that was shown.
    if (currentReveal) {
        // Reported before DoReveal, which overwrites or clears the current card.
        analytics->ReportReveal(*currentReveal);
    }
    bool shown = DoReveal();
    if (!shown && services.saveInBackground) {
        services.saveInBackground();
    }
    return shown;
}

void RevealManager::InitDependencies(Services wired) { services = std::move(wired); }

void RevealManager::Init() {
    OnExperienceManagerLoaded();
    // The readers below keep these raw pointers and call them on each request, so both managers
    // must outlive the two values. Each value shows 0 until its first Apply call.
    const CompanyManager* company = services.company;
    const BusManager* buses = services.buses;
    // The money as the counters show it: its low 32 bits.
    currency = RevealableValue([company] { return company ? static_cast<int32_t>(company->Money()) : 0; }, RewardSource::None);
    busSlots = RevealableValue([buses] { return buses ? buses->SlotCount() : 0; }, RewardSource::None);
}

void RevealManager::OnExperienceManagerLoaded() {
    if (services.experience == nullptr) {
        return;
    }
    // With a reserve of 0 the display starts level with the real total, so loading a profile
    // leaves nothing to count up.
    driverInfo = RevealableExperienceInfo(services.experience->DriverInfo(), 0);
    managmentInfo = RevealableExperienceInfo(services.experience->ManagmentInfo(), 0);
    NotifyPropertyChanged("OnExperienceManagerLoaded");
}

Engine::Routine RevealManager::AnimateXPReveal(Engine::Ref<RevealableExperienceInfo> info, float seconds) {
    if (!info) {
        co_return;
    }
    if (seconds <= 0.0f) {
        info->ApplyXP();
        co_return;
    }
    const double start = Engine::Time::RealTime();
    const auto from = static_cast<float>(info->Display().TotalXP());
    const auto to = static_cast<float>(info->RealTotalXP());
    double elapsed = 0.0;
    // The reference is tested again after each wait, because the info may be gone by the time the
    // routine resumes.
    while (info) {
        float s = std::clamp(static_cast<float>(elapsed / seconds), 0.0f, 1.0f);
        // Eases in and out: a quarter of the time gives 0.15625, so a count from 100 to 500 shows
        // 162 there rather than 200.
        float eased = s * s * (3.0f - 2.0f * s);
        auto shown = static_cast<int64_t>(eased * to + (1.0f - eased) * from);
        // False means the display has already reached the real total, perhaps through another
        // Apply call, so there is nothing left to animate.
        if (!info->ApplyUpTo(shown)) {
            break;
        }
        // Measured from the start rather than summed per frame, so slow frames do not stretch the
        // animation.
        elapsed = Engine::Time::RealTime() - start;
        if (elapsed > seconds) {
            break;
        }
        auto frame = Engine::Wait::Frames(1);
        co_await frame;
    }
    if (info) {
        // The last frame may stop short of the target, float rounding may lose units, and the real
        // total may have grown since the start; this lands on the exact figure.
        info->ApplyXP();
    }
}

void RevealManager::SetSupressReveals(bool hold) {
    supressReveals = hold;
    if (hold && currentReveal) {
        // Put back, it is no longer open: later reveals of its kind start a new card.
        revealQueue.push_back(std::move(*currentReveal));
        currentReveal.reset();
        NotifyPropertyChanged("SupressReveals");
    }
}

// The queue and the map of places must be emptied together, or a later reveal would index a card
// that no longer exists. The hold flag and the displayed figures are left as they are.
void RevealManager::Clear() {
    revealQueue.clear();
    openCards.clear();
    currentReveal.reset();
    NotifyPropertyChanged("CurrentReveal");
}

}  // namespace Taviq::Kelvor
