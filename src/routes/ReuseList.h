#pragma once

#include <algorithm>
#include <span>
#include <vector>

namespace Taviq::Kelvor {

/// A pool of elements that are taken and given back instead of being made and destroyed: a running drive makes new
/// ones only when the pool runs dry. An element is in use or free; one in use may also be marked for a batch return.
template <class T>
class ReuseList {
public:
    virtual ~ReuseList() = default;

    [[nodiscard]] std::span<const T> EnabledElements() const { return enabledElements; }
    [[nodiscard]] std::span<const T> DisabledElements() const { return disabledElements; }

    /// The first free element, or a new one.
    T Get() {
        T element;
        if (disabledElements.empty()) {
            element = CreateElement();
        } else {
            element = disabledElements.front();
            disabledElements.erase(disabledElements.begin());
        }
        enabledElements.push_back(element);
        OnElementEnabled(element);
        return element;
    }
    void MarkForReturn(const T& element) { markedElements.push_back(element); }
    void ReturnAllMarked() {
        for (const T& element : markedElements) {
            ReturnIgnoreMarkers(element);
        }
        markedElements.clear();
    }
    void Return(const T& element) {
        if (auto found = std::ranges::find(markedElements, element); found != markedElements.end()) {
            markedElements.erase(found);
        }
        ReturnIgnoreMarkers(element);
    }
    void ReturnAll() {
        markedElements.clear();
        while (!enabledElements.empty()) {
            T element = enabledElements.front();
            enabledElements.erase(enabledElements.begin());
            disabledElements.push_back(element);
            OnElementDisabled(element);
        }
    }
    void DestroyUnused() {
        while (!disabledElements.empty()) {
            T element = disabledElements.front();
            disabledElements.erase(disabledElements.begin());
            OnElementDestroyed(element);
        }
    }

protected:
    virtual T CreateElement() = 0;
    virtual void OnElementEnabled(const T& element) = 0;
    virtual void OnElementDisabled(const T& element) = 0;
    virtual void OnElementDestroyed(const T& element) = 0;

private:
    /// An element not in use is ignored.
    void ReturnIgnoreMarkers(const T& element) {
        auto found = std::ranges::find(enabledElements, element);
        if (found == enabledElements.end()) {
            return;
        }
        enabledElements.erase(found);
        disabledElements.push_back(element);
        OnElementDisabled(element);
    }

    std::vector<T> enabledElements;
    std::vector<T> disabledElements;
    std::vector<T> markedElements;
};

}  // namespace Taviq::Kelvor
