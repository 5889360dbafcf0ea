#pragma once

#include <iterator>
#include <ranges>
#include <utility>

namespace Taviq::Kelvor {

/// The game's own list helpers (the framework's are another group of the same name).
namespace ListExtensions {

/// Pairs of (item, index) from 0, lazily, over a sequence that must outlive the view.
template <std::ranges::input_range R>
class WithIndexView {
public:
    explicit WithIndexView(const R* source) : source(source) {}

    class Iterator {
    public:
        using Inner = std::ranges::iterator_t<const R>;
        using value_type = std::pair<std::ranges::range_reference_t<const R>, int>;
        using difference_type = std::ptrdiff_t;
        Iterator() = default;
        Iterator(Inner it, int index) : it(std::move(it)), index(index) {}
        value_type operator*() const { return {*it, index}; }
        Iterator& operator++() {
            ++it;
            ++index;
            return *this;
        }
        Iterator operator++(int) {
            Iterator before = *this;
            ++*this;
            return before;
        }
        bool operator==(const Iterator& other) const { return it == other.it; }

    private:
        Inner it{};
        int index = 0;
    };

    [[nodiscard]] Iterator begin() const { return source ? Iterator(std::ranges::begin(*source), 0) : Iterator(); }
    [[nodiscard]] Iterator end() const { return source ? Iterator(std::ranges::end(*source), 0) : Iterator(); }

private:
    const R* source;
};

/// Empty when `source` is absent.
template <std::ranges::input_range R>
[[nodiscard]] WithIndexView<R> WithIndex(const R* source) {
    return WithIndexView<R>(source);
}
template <std::ranges::input_range R>
[[nodiscard]] WithIndexView<R> WithIndex(const R& source) {
    return WithIndexView<R>(&source);
}

}  // namespace ListExtensions
}  // namespace Taviq::Kelvor
