#pragma once

#include <algorithm>
#include <array>
#include <concepts>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Ref.h"

namespace Engine {

/// Identifies a handler added as a function object, for `Event::Remove`.
struct HandlerId {
    unsigned value = 0;
    bool operator==(const HandlerId&) const = default;
};

/// A synchronous, re-entrant event. A handler is an owner and a function and is compared so: adding twice calls
/// twice, removing takes the most recently added match. Raising walks a snapshot, so handlers may add and remove
/// freely; an exception out of a handler stops the later ones and reaches the raiser. A handler whose owner is
/// gone is dropped, never called.
template <class... Args>
class Event {
public:
    using Function = std::function<void(Args...)>;

    /// A method of a `Trackable` owner.
    template <class Owner, class Class>
    requires std::derived_from<Owner, Class> && std::derived_from<Owner, Trackable>
    void Add(Owner& owner, void (Class::*method)(Args...)) {
        Insert(Handler{owner.Lifetime(), AsTrackable(owner), KeyOf(method), [&owner, method](Args... args) { (owner.*method)(args...); }});
    }
    template <class Owner, class Class>
    requires std::derived_from<Owner, Class> && std::derived_from<Owner, Trackable>
    void Add(Owner& owner, void (Class::*method)(Args...) const) {
        Insert(Handler{owner.Lifetime(), AsTrackable(owner), KeyOf(method), [&owner, method](Args... args) { (owner.*method)(args...); }});
    }
    template <class Owner, class Class>
    requires std::derived_from<Owner, Class> && std::derived_from<Owner, Trackable>
    void Remove(const Owner& owner, void (Class::*method)(Args...)) { Erase(AsTrackable(owner), KeyOf(method)); }
    template <class Owner, class Class>
    requires std::derived_from<Owner, Class> && std::derived_from<Owner, Trackable>
    void Remove(const Owner& owner, void (Class::*method)(Args...) const) { Erase(AsTrackable(owner), KeyOf(method)); }

    /// A function object that lives as long as `owner`.
    HandlerId Add(const Trackable& owner, Function function) {
        HandlerId id{++lastId};
        Key key{};
        std::memcpy(key.data(), &id.value, sizeof id.value);
        Insert(Handler{owner.Lifetime(), &owner, key, std::move(function), true});
        return id;
    }
    void Remove(HandlerId id) {
        Key key{};
        std::memcpy(key.data(), &id.value, sizeof id.value);
        Erase(nullptr, key, true);
    }

    /// A plain function, with no owner.
    void Add(void (*function)(Args...)) { Insert(Handler{nullptr, nullptr, KeyOf(function), function}); }
    void Remove(void (*function)(Args...)) { Erase(nullptr, KeyOf(function)); }

    /// Drops every handler of `owner`.
    void RemoveAll(const Trackable& owner) {
        Replace([&](std::vector<Handler>& list) { std::erase_if(list, [&](const Handler& h) { return h.owner == &owner; }); });
    }
    void Clear() { handlers.reset(); }

    /// Calls every living handler of the moment, in the order they were added.
    template <class... A>
    void Raise(A&&... args) const {
        auto snapshot = handlers;
        if (!snapshot) {
            return;
        }
        for (const Handler& handler : *snapshot) {
            if (!handler.lifetime || handler.lifetime->alive) {
                handler.function(args...);
            }
        }
    }

    [[nodiscard]] size_t Count() const {
        if (!handlers) {
            return 0;
        }
        return std::ranges::count_if(*handlers, [](const Handler& h) { return !h.lifetime || h.lifetime->alive; });
    }
    [[nodiscard]] bool Empty() const { return Count() == 0; }

private:
    using Key = std::array<unsigned char, 16>;

    struct Handler {
        std::shared_ptr<LifetimeFlag> lifetime;  // null for plain functions
        const void* owner = nullptr;
        Key key{};
        Function function;
        bool byId = false;
    };

    // Owners are kept as their Trackable part, which is what `RemoveAll` is given; with several bases its address
    // differs from the object's.
    static const void* AsTrackable(const Trackable& owner) { return &owner; }

    template <class P>
    static Key KeyOf(P pointer) {
        static_assert(sizeof(P) <= sizeof(Key));
        Key key{};
        std::memcpy(key.data(), &pointer, sizeof pointer);
        return key;
    }

    template <class Edit>
    void Replace(Edit&& edit) {
        auto next = handlers ? std::make_shared<std::vector<Handler>>(*handlers) : std::make_shared<std::vector<Handler>>();
        std::erase_if(*next, [](const Handler& h) { return h.lifetime && !h.lifetime->alive; });
        edit(*next);
        handlers = next->empty() ? nullptr : std::shared_ptr<const std::vector<Handler>>(std::move(next));
    }

    void Insert(Handler handler) {
        Replace([&](std::vector<Handler>& list) { list.push_back(std::move(handler)); });
    }

    void Erase(const void* owner, const Key& key, bool byId = false) {
        Replace([&](std::vector<Handler>& list) {
            auto match = std::ranges::find_if(
                list.rbegin(), list.rend(), [&](const Handler& h) { return h.byId == byId && h.key == key && (byId || h.owner == owner); });
            if (match != list.rend()) {
                list.erase(std::next(match).base());
            }
        });
    }

    std::shared_ptr<const std::vector<Handler>> handlers;
    unsigned lastId = 0;
};

}  // namespace Engine
