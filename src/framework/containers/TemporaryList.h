#pragma once

#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "engine/core/Global.h"

namespace Taviq::Core::Extensions {

/// A handle on a scratch list borrowed from a pool kept for each element type, so that operations needing a list
/// for one call do not allocate one each time. The list comes empty and goes back cleared, keeping its capacity,
/// when the handle is released or destroyed. Move it; never keep the list beyond the handle.
template <class T>
class TemporaryList {
public:
    /// The list given back last, or a new one.
    [[nodiscard]] static TemporaryList Get() {
        auto& lists = *pool;
        TemporaryList handle;
        if (lists.empty()) {
            handle.list.emplace();
        } else {
            handle.list.emplace(std::move(lists.back()));
            lists.pop_back();
        }
        return handle;
    }

    TemporaryList(TemporaryList&& other) noexcept : list(std::exchange(other.list, std::nullopt)) {}
    TemporaryList& operator=(TemporaryList&& other) noexcept {
        if (this != &other) {
            Release();
            list = std::exchange(other.list, std::nullopt);
        }
        return *this;
    }
    TemporaryList(const TemporaryList&) = delete;
    TemporaryList& operator=(const TemporaryList&) = delete;
    ~TemporaryList() { Release(); }

    /// The borrowed list; std::logic_error once released.
    [[nodiscard]] std::vector<T>& List() {
        if (!list) {
            throw std::logic_error("a temporary list was used after its release");
        }
        return *list;
    }
    [[nodiscard]] const std::vector<T>& List() const { return const_cast<TemporaryList*>(this)->List(); }
    [[nodiscard]] bool IsHolding() const { return list.has_value(); }

    /// Gives the list back; std::logic_error when it was given back already.
    void Dispose() {
        if (!list) {
            throw std::logic_error("a temporary list was released twice");
        }
        Release();
    }

private:
    TemporaryList() = default;

    void Release() noexcept {
        if (list) {
            list->clear();
            pool->push_back(std::move(*list));
            list.reset();
        }
    }

    static inline Engine::Global<std::vector<std::vector<T>>> pool;
    std::optional<std::vector<T>> list;
};

}  // namespace Taviq::Core::Extensions
