/*
 * Checks the order in which an event calls its handlers, how they are removed, and what happens
 * when the list or an owner changes during a raise. Handlers append a tagged value to one shared
 * list, such as "a1" for listener a and value 1, and tests compare the whole list, which pins both
 * the calls and their order. The fixture empties that list before each test and holds a new event.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Event.h"

namespace {

using Engine::Event;
using Engine::Trackable;

// Global because the free function and the listener structs write to it and cannot reach the
// fixture.
std::vector<std::string> heard;

struct Listener : Trackable {
    std::string name;
    explicit Listener(std::string name) : name(std::move(name)) {}
    void Hear(int value) { heard.push_back(name + std::to_string(value)); }
    void Other(int value) { heard.push_back(name + "other" + std::to_string(value)); }
};

/// Trackable is not its first base, so its address differs from the object's.
struct Interface {
    virtual ~Interface() = default;
    int padding = 0;
};
// Interface comes first and has a vtable and a field, so the Trackable part lies at another
// address than the object. An owner matched by raw address would be missed.
struct Mixed : Interface, Trackable {
    void Hear(int value) { heard.push_back("mixed" + std::to_string(value)); }
};

void Plain(int value) { heard.push_back("plain" + std::to_string(value)); }

class Events : public ::testing::Test {
protected:
    void SetUp() override { heard.clear(); }
    Event<int> event;
};

TEST_F(Events, AddingTwiceCallsTwiceAndRemovingTakesTheLastMatch) {
    Listener a("a");
    Listener b("b");
    event.Add(a, &Listener::Hear);
    event.Add(b, &Listener::Hear);
    event.Add(a, &Listener::Hear);
    event.Add(Plain);
    event.Raise(1);
    EXPECT_EQ(heard, (std::vector<std::string>{"a1", "b1", "a1", "plain1"}));

    heard.clear();
    // The list is a, b, a, Plain. Taking the last match leaves a, b, Plain; taking the first would
    // leave b, a and reverse the order heard below.
    event.Remove(a, &Listener::Hear);
    event.Remove(a, &Listener::Other);  // not added: nothing happens
    event.Remove(Plain);
    event.Raise(2);
    EXPECT_EQ(heard, (std::vector<std::string>{"a2", "b2"})) << "the later a went, the earlier stayed";
    EXPECT_EQ(event.Count(), 2u);
}

TEST_F(Events, AHandlerIsItsOwnerAndItsFunction) {
    Listener a("a");
    Listener b("b");
    event.Add(a, &Listener::Hear);
    event.Add(a, &Listener::Other);
    event.Add(b, &Listener::Hear);
    // The same method is also registered for a, whose entry must stay: function and owner both
    // have to match.
    event.Remove(b, &Listener::Hear);
    event.Raise(1);
    EXPECT_EQ(heard, (std::vector<std::string>{"a1", "aother1"}));

    heard.clear();
    // A lambda has no method pointer to name it by, so it is removed through the id that Add
    // returned.
    auto id = event.Add(b, [](int v) { heard.push_back("lambda" + std::to_string(v)); });
    event.Raise(2);
    event.Remove(id);
    event.RemoveAll(a);
    event.Raise(3);
    EXPECT_EQ(heard, (std::vector<std::string>{"a2", "aother2", "lambda2"}));
    EXPECT_TRUE(event.Empty());
}

TEST_F(Events, RemoveAllFindsMethodsOfAnOwnerWhoseTrackableIsASecondBase) {
    Mixed mixed;
    event.Add(mixed, &Mixed::Hear);
    event.RemoveAll(mixed);
    event.Raise(1);
    EXPECT_TRUE(heard.empty());
}

TEST_F(Events, RaisingWalksASnapshotSoHandlersMayChangeTheListAndRaiseAgain) {
    Listener late("late");
    Listener keeper("keeper");
    // Raise(1) hears first1, adds late and raises 2, which hears first2 and late2. The outer raise
    // then ends without late1, because its snapshot was taken before the Add. The check for 1
    // keeps the inner raise from recursing.
    event.Add(keeper, [&](int v) {
        heard.push_back("first" + std::to_string(v));
        if (v == 1) {
            event.Add(late, &Listener::Hear);  // for the next raise only
            event.Raise(2);                    // re-entrant
        }
    });
    event.Raise(1);
    EXPECT_EQ(heard, (std::vector<std::string>{"first1", "first2", "late2"})) << "the inner raise sees the new handler";

    heard.clear();
    event.Raise(3);
    EXPECT_EQ(heard, (std::vector<std::string>{"first3", "late3"}));
}

TEST_F(Events, AHandlerWhoseOwnerIsGoneIsNeverCalledEvenWhenItGoesDuringTheRaise) {
    auto first = std::make_unique<Listener>("first");
    auto second = std::make_unique<Listener>("second");
    // The first handler destroys the owner of the second while the snapshot still holds its entry,
    // so the owner has to be checked right before each call, not when the raise begins.
    event.Add(*first, [&](int) { second.reset(); });
    event.Add(*second, &Listener::Hear);
    event.Raise(1);
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(event.Count(), 1u);

    first.reset();
    // No raise comes between the reset and this check, so handlers of dead owners must not count
    // even before another raise.
    EXPECT_TRUE(event.Empty());
    event.Raise(2);
}

TEST_F(Events, AnExceptionStopsTheLaterHandlersAndReachesTheRaiser) {
    Listener a("a");
    // Added first, so it throws before Hear gets its turn; the exception passes through Raise.
    event.Add(a, [](int) { throw std::runtime_error("handler failed"); });
    event.Add(a, &Listener::Hear);
    EXPECT_THROW(event.Raise(1), std::runtime_error);
    EXPECT_TRUE(heard.empty());
}

}  // namespace
