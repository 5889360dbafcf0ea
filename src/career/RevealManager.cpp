#include "career/RevealManager.h"

#include "persistence/EnumNames.h"

namespace Taviq::Kelvor {

CombineRevealableId Revealable::CombineId() const {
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
        if (std::ranges::none_of(into, [&](const T& held) { return same(held, item); })) {
            into.push_back(item);
        }
    }
}

}  // namespace

bool Revealable::TryCombine(const Revealable& other) {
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
            revealQueue[open->second].TryCombine(reveal);
            return;
        }
        openCards[kind] = revealQueue.size();
    }
    revealQueue.push_back(std::move(reveal));
}

bool RevealManager::DoReveal() {
    if (revealQueue.empty()) {
        currentReveal.reset();
        NotifyPropertyChanged("CurrentReveal");
        return false;
    }
    currentReveal = std::move(revealQueue.front());
    revealQueue.pop_front();
    openCards.erase(currentReveal->CombineId());
    for (auto& [kind, place] : openCards) {
        --place;
    }
    NotifyPropertyChanged("CurrentReveal");
    return true;
}

void RevealManager::TriggerNextReveal() {
    if (!supressReveals) {
        DoReveal();
    }
}

bool RevealManager::UserNext() { return DoReveal(); }

void RevealManager::SetSupressReveals(bool hold) {
    supressReveals = hold;
    if (hold && currentReveal) {
        // Put back, it is no longer open: later reveals of its kind start a new card.
        revealQueue.push_back(std::move(*currentReveal));
        currentReveal.reset();
        NotifyPropertyChanged("SupressReveals");
    }
}

void RevealManager::Clear() {
    revealQueue.clear();
    openCards.clear();
    currentReveal.reset();
    NotifyPropertyChanged("CurrentReveal");
}

}  // namespace Taviq::Kelvor
