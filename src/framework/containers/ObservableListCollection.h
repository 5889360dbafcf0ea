#pragma once

#include <functional>
#include <map>
#include <stdexcept>

#include "framework/containers/ObservableList.h"

namespace Taviq::Core::Extensions {

/// One observable list fed by any number of observable source lists: the union of their items, in the order in which
/// they arrived. Its subscribers see the combined list's own positions.
template <class T>
class ObservableListCollection : public Containers::IReadOnlyObservableList<T> {
public:
    ObservableListCollection() = default;
    ObservableListCollection(const ObservableListCollection&) = delete;
    ObservableListCollection& operator=(const ObservableListCollection&) = delete;

    /// Appends the source's items and follows its changes. Adding a source twice replaces the first subscription,
    /// whose items are taken out first, so that every source counts once.
    template <class S>
    requires std::convertible_to<const S&, T>
    void AddSource(Containers::IReadOnlyObservableList<S>& source) {
        RemoveSource(source);
        Containers::ObservableListOnChange<S> handler = [this](Containers::ObservableListChange change, int, const S& item) {
            if (change == Containers::ObservableListChange::Added) {
                list.Add(T(item));
            } else if (change == Containers::ObservableListChange::Removed) {
                list.Remove(T(item));
            }
        };
        Engine::HandlerId id = Containers::IReadOnlyObservableListExtensions::SubscribeAndCall(source, *this, handler);
        Engine::Ref<Containers::IReadOnlyObservableList<S>> kept(source);
        sources[&source] = [kept, id, handler] {
            if (kept) {
                Containers::IReadOnlyObservableListExtensions::UnsubscribeAndCall(*kept, id, handler);
            }
        };
    }

    /// Stops following the source and removes its present items, last first. A source never added is ignored.
    template <class S>
    void RemoveSource(Containers::IReadOnlyObservableList<S>& source) {
        auto found = sources.find(&source);
        if (found == sources.end()) {
            return;
        }
        auto remove = std::move(found->second);
        sources.erase(found);
        remove();
    }

    [[nodiscard]] int Count() const override { return list.Count(); }
    [[nodiscard]] const T& At(int index) const override { return list.At(index); }
    [[nodiscard]] Containers::ObservableListEvent<T>& OnChange() override { return list.OnChange(); }
    [[nodiscard]] int IndexOf(const T& item) const { return list.IndexOf(item); }
    [[nodiscard]] bool Contains(const T& item) const { return list.Contains(item); }
    void CopyTo(std::span<T> target, int targetIndex = 0) const { list.CopyTo(target, targetIndex); }
    /// The combined list is read-only.
    [[noreturn]] void Set(int, const T&) { throw std::logic_error("readonly"); }

    [[nodiscard]] auto begin() const { return list.begin(); }
    [[nodiscard]] auto end() const { return list.end(); }

private:
    Containers::ObservableList<T> list;
    std::map<const void*, std::function<void()>> sources;  // by identity: how to let go of each
};

}  // namespace Taviq::Core::Extensions
