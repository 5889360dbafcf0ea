/*
 * Checks how a property change travels from a sender to its listeners: over the event itself, over
 * bindings that filter by property name and source type, and from a stored property that raises
 * only when its value differs. The small senders make the notify call public as Announce, and the
 * listener writes down what it hears as text, so that order and origin can be compared. Bindings
 * are kept behind static calls, so the fixture resets the globals before and after each test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/core/Global.h"
#include "engine/scene/World.h"
#include "framework/application/NotifyPropertyChangedBase.h"
#include "framework/application/NotifyPropertyChangedComponent.h"
#include "framework/application/NotifyingProperty.h"
#include "framework/application/PropertyChangedExtensions.h"

namespace {

using Taviq::Application::INotifyPropertyChanged;
using Taviq::Application::NotifyingProperty;
using Taviq::Application::PropertyChangedEventArgsCache;
using Taviq::Application::PropertyChangedExtensions;

struct Company : Taviq::Application::NotifyPropertyChangedBase {
    void Announce(std::string_view name) { NotifyPropertyChanged(name); }
};
// Does the same as Company but is another type, which is what the source type check needs in order
// to refuse something.
struct Other : Taviq::Application::NotifyPropertyChangedBase {
    void Announce(std::string_view name) { NotifyPropertyChanged(name); }
};
struct Manager : Taviq::Application::NotifyPropertyChangedComponent {
    void Announce(std::string_view name) { NotifyPropertyChanged(name); }
};

struct Listener : Engine::Trackable {
    std::vector<std::string> heard;
    // The address goes into the text, so the same name raised by two senders gives two different
    // entries.
    void Heard(const INotifyPropertyChanged& sender, std::string_view name) {
        heard.push_back(fmt::format("{}:{}", static_cast<const void*>(&sender), name));
    }
    void OnCompany(const Company&) { heard.emplace_back("company"); }
    // Has the same signature as OnCompany, so that two bindings can differ in nothing but the
    // callback.
    void AlsoOnCompany(const Company&) { heard.emplace_back("also"); }
};

// Takes the sender as the interface, just as Heard does: a pointer to the derived type cast to
// void could hold another address and never match.
std::string Tag(const INotifyPropertyChanged& sender, std::string_view name) {
    return fmt::format("{}:{}", static_cast<const void*>(&sender), name);
}

class PropertyChanged : public ::testing::Test {
protected:
    void SetUp() override { Engine::ResetGlobals(); }
    void TearDown() override { Engine::ResetGlobals(); }
};

TEST_F(PropertyChanged, BothBasesRaiseOnceForEveryCallInSubscriptionOrder) {
    Company company;
    company.Announce("Money");  // no subscriber: nothing happens
    Listener first;
    Listener second;
    company.PropertyChanged().Add(first, &Listener::Heard);
    company.PropertyChanged().Add(second, &Listener::Heard);
    std::vector<std::string> order;
    // A second subscription owned by the same listener, which must be called next to its first
    // one.
    company.PropertyChanged().Add(first, [&](const INotifyPropertyChanged&, std::string_view) { order.emplace_back("third"); });
    company.Announce("Money");
    // Equal announcements are not merged, so each subscriber hears two.
    company.Announce("Money");
    EXPECT_EQ(first.heard, (std::vector<std::string>{Tag(company, "Money"), Tag(company, "Money")}));
    EXPECT_EQ(second.heard, first.heard);
    EXPECT_EQ(order.size(), 2u);

    Engine::World world;
    // The component sender needs an object in a world to live on.
    auto& manager = world.PersistentScene().CreateObject("services").AddComponent<Manager>();
    manager.PropertyChanged().Add(first, &Listener::Heard);
    manager.Announce("TryBuy");
    EXPECT_EQ(first.heard.back(), Tag(manager, "TryBuy"));
}

TEST_F(PropertyChanged, BindCallsOnlyForItsPropertyAndSourceType) {
    Company company;
    Listener listener;
    PropertyChangedExtensions::Bind(company, "A", listener, &Listener::OnCompany);
    // The name differs, so the binding stays quiet.
    company.Announce("B");
    EXPECT_TRUE(listener.heard.empty());
    company.Announce("A");
    EXPECT_EQ(listener.heard, (std::vector<std::string>{"company"}));

    // Another sender raising on the same event is not a Company.
    company.PropertyChanged().Raise(Other(), "A");
    // Still one entry: the name matched, but the sender was an Other.
    EXPECT_EQ(listener.heard.size(), 1u);
}

TEST_F(PropertyChanged, EachSourceCallbackAndNameIsOneBinding) {
    Company company;
    Listener listener;
    // The three bindings share the source and differ in callback or name, so all are accepted; the
    // fourth repeats the first in full and throws.
    PropertyChangedExtensions::Bind(company, "A", listener, &Listener::OnCompany);
    PropertyChangedExtensions::Bind(company, "A", listener, &Listener::AlsoOnCompany);
    PropertyChangedExtensions::Bind(company, "B", listener, &Listener::OnCompany);
    EXPECT_THROW(PropertyChangedExtensions::Bind(company, "A", listener, &Listener::OnCompany), std::invalid_argument);
    company.Announce("A");
    EXPECT_EQ(listener.heard, (std::vector<std::string>{"company", "also"})) << "the refused bind left the first as it was";

    listener.heard.clear();
    // Takes away only OnCompany for A. AlsoOnCompany for A and OnCompany for B remain, which gives
    // "also" and then "company" below.
    PropertyChangedExtensions::Unbind(company, "A", listener, &Listener::OnCompany);
    PropertyChangedExtensions::Unbind(company, "A", listener, &Listener::OnCompany);  // no longer bound: nothing
    company.Announce("A");
    company.Announce("B");
    EXPECT_EQ(listener.heard, (std::vector<std::string>{"also", "company"}));
    PropertyChangedExtensions::Bind(company, "A", listener, &Listener::OnCompany);  // allowed again
    // Two bindings were left after the unbind, and the new one makes three.
    EXPECT_EQ(PropertyChangedExtensions::Count(), 3u);
}

TEST_F(PropertyChanged, ABindingOfObjectsThatAreGoneDoesNotBlockANewOneAtTheSameAddress) {
    auto company = std::make_unique<Company>();
    Listener listener;
    PropertyChangedExtensions::Bind(*company, "A", listener, &Listener::OnCompany);
    // Kept only for comparing addresses; it is never dereferenced once the company is gone.
    Company* address = company.get();
    company.reset();
    auto next = std::make_unique<Company>();
    // Whether the allocator hands out the same address again is its own choice, so the checks run
    // only when it does.
    if (next.get() == address) {
        EXPECT_NO_THROW(PropertyChangedExtensions::Bind(*next, "A", listener, &Listener::OnCompany));
        next->Announce("A");
        // One entry means that the old binding does not fire along with the new one.
        EXPECT_EQ(listener.heard.size(), 1u);
    }
}

TEST_F(PropertyChanged, NotifyingPropertyRaisesOnlyOnARealChangeWithTheCachedName) {
    Company sender;
    Listener listener;
    // The event stands apart from the sender; the property is handed both on every call.
    Taviq::Application::PropertyChangedEvent handler;
    // Holds the address of the name's characters and not a copy, so the test can tell the cached
    // string from an equal one.
    const char* data = nullptr;
    handler.Add(listener, [&](const INotifyPropertyChanged&, std::string_view name) { data = name.data(); });
    NotifyingProperty<int> property(3);
    // The value is already 3, so Set returns false and nobody is called.
    EXPECT_FALSE(property.Set(3, &handler, sender, "Value"));
    EXPECT_EQ(data, nullptr);
    EXPECT_TRUE(property.Set(4, &handler, sender, "Value"));
    EXPECT_EQ(property.Get(), 4);
    EXPECT_EQ(data, PropertyChangedEventArgsCache::Get("Value").PropertyName().data());
    // Without a handler the value still changes and Set still returns true.
    EXPECT_TRUE(property.Set(5, nullptr, sender, "Value"));
    // The lookup goes by the characters: a literal and a temporary string lead to the same entry.
    EXPECT_EQ(&PropertyChangedEventArgsCache::Get("Value"), &PropertyChangedEventArgsCache::Get(std::string("Value")));
}

}  // namespace
