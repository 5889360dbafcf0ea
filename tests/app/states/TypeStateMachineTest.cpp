/*
 * Drives a small state machine by hand and checks when a scheduled switch takes effect, which
 * state is reported as the one before, and how states are found by class. The test states write
 * their entering, leaving and preparing to one shared journal, and their classes differ so that
 * lookups by exact type and by base can be told apart. The fixture clears the journal, builds the
 * machine and registers three states on inactive objects. A test then schedules a switch, ticks
 * once to apply it and compares the journal or the machine's answers. Registration order counts,
 * since a lookup by class returns the first match.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/states/TypeStateMachine.h"
#include "engine/core/Log.h"
#include "engine/scene/World.h"

namespace {

using namespace Taviq::Kelvor;

// Lives as long as the program, so without the clear in SetUp the entries of one test would show
// up in the next.
std::vector<std::string> journal;

class Machine : public TypeStateMachine {
public:
    // Advances by one fixed step and passes on the machine's answer, which is true when a switch
    // was applied and false when nothing was pending.
    bool Tick() { return UpdateStateMachine(0.016f); }
};

class Named : public TypeStateBaseComponent {
public:
    // The cast of the previous state is not checked, so each state that can come before this one
    // has to derive from Named.
    void Enter(ITypeStateBase* from) override {
        TypeStateBaseComponent::Enter(from);
        journal.push_back("enter " + Owner().Name() + " from " + (from ? dynamic_cast<Named*>(from)->Owner().Name() : "none"));
    }
    void Exit(ITypeStateBase* to) override {
        journal.push_back("exit " + Owner().Name());
        TypeStateBaseComponent::Exit(to);
    }
    // The body only leaves its line in the journal and ends, so a test can tell from the journal
    // whether a preparation ran.
    Engine::Routine Prepare(ITypeStateBase*) override {
        journal.push_back("prepare " + Owner().Name());
        co_return;
    }
};
class Menu : public Named {};
class Drive : public Named {};
// Also matches a lookup for Drive, which makes the order of registration visible.
class SpecialDrive : public Drive {};
class Loading : public Named, public ITransparentState {
public:
    // Empty until a test sets it; it names the state that the loading stands in front of.
    std::optional<std::type_index> target;
    [[nodiscard]] std::optional<std::type_index> TargetStateType() const override { return target; }
};

class StateMachine : public ::testing::Test {
protected:
    void SetUp() override {
        journal.clear();
        machine = &world.PersistentScene().CreateObject("machine").AddComponent<Machine>();
        menu = &Add<Menu>("menu");
        drive = &Add<Drive>("drive");
        loading = &Add<Loading>("loading");
    }
    template <class T>
    T& Add(const std::string& name) {
        // The object starts inactive, and entering the state is what activates it, so a test can
        // read ActiveSelf as proof of the switch.
        T& state = world.PersistentScene().CreateObject(name, false).AddComponent<T>();
        machine->RegisterState(state);
        return state;
    }
    Engine::World world;
    Machine* machine = nullptr;
    Menu* menu = nullptr;
    Drive* drive = nullptr;
    Loading* loading = nullptr;
};

TEST_F(StateMachine, ASwitchIsAppliedAtTheNextTickAndTheLaterScheduleWins) {
    int warnings = 0;
    // The hook counts only the warning about this overwrite, so other log lines do not disturb the
    // result.
    int hook = Engine::Log::AddHook([&](Engine::LogLevel level, std::string_view text) {
        if (level == Engine::LogLevel::Warning && text.find("Drive overwrites Menu") != std::string_view::npos)
            ++warnings;
    });
    machine->ScheduleSwitchToState<Menu>();
    machine->ScheduleSwitchToState<Drive>();
    // Removed before the test ends, because the hook holds a reference to the local counter.
    Engine::Log::RemoveHook(hook);
    EXPECT_EQ(warnings, 1);
    EXPECT_EQ(machine->GetCurrentState(), nullptr);
    EXPECT_TRUE(machine->Tick());
    // Menu left no trace: its switch was replaced before a tick could apply it.
    EXPECT_EQ(journal, (std::vector<std::string>{"enter drive from none"})) << "a direct switch runs no preparation";
    EXPECT_TRUE(drive->Owner().ActiveSelf());
    EXPECT_FALSE(machine->Tick());
}

TEST_F(StateMachine, LeavingATransparentStateReportsTheStateBeforeIt) {
    machine->ScheduleSwitchToState<Menu>();
    machine->Tick();
    // Set before the switch, so that the loading already knows its target when the machine is
    // asked about Drive.
    loading->target = std::type_index(typeid(Drive));
    machine->ScheduleSwitchToState<Loading>();
    machine->Tick();
    // Drive is neither current nor scheduled at this point; it is found only through the target of
    // the current loading.
    EXPECT_EQ(machine->GetCurrentOrScheduledState<Drive>(), drive) << "looks through the loading";
    machine->ScheduleSwitchToState<Drive>();
    machine->Tick();
    // Two answers differ here on purpose: Enter is told of the menu, the last state that was not
    // transparent, while GetPreviousState still names the loading.
    EXPECT_EQ(journal.back(), "enter drive from menu");
    EXPECT_EQ(machine->GetPreviousState(), loading);
    EXPECT_FALSE(menu->Owner().ActiveSelf());
}

TEST_F(StateMachine, APreparedSwitchAllowsOnlyItsOwnTarget) {
    // The call alone reserves the target: other targets are refused at once, though this test has
    // not stepped the routine.
    auto routine = machine->PrepareSwitchToState<Drive>();
    EXPECT_THROW(machine->ScheduleSwitchToState<Menu>(), std::logic_error);
    EXPECT_THROW((void)machine->PrepareSwitchToState<Menu>(), std::logic_error);
    machine->ScheduleSwitchToState<Drive>();
    machine->Tick();
    EXPECT_NO_THROW(machine->ScheduleSwitchToState<Menu>()) << "the preparation ends with the switch";
}

TEST_F(StateMachine, LookupsByClassAndBase) {
    auto& special = Add<SpecialDrive>("special");
    // SpecialDrive is a Drive as well, but it was registered later.
    EXPECT_EQ(machine->GetState<Drive>(), drive) << "first registered match";
    EXPECT_EQ(&machine->GetState(typeid(SpecialDrive)), &special);
    try {
        (void)machine->GetState(typeid(Named));
        FAIL();
    } catch (const std::logic_error& error) {
        EXPECT_STREQ(error.what(), "The target state Named could not be found!");
    }
    auto& second = world.PersistentScene().CreateObject("menu2", false).AddComponent<Menu>();
    machine->RegisterState(second);
    // The second Menu takes over the first position, ahead of drive and loading. Had it been added
    // at the end, drive would be the answer.
    EXPECT_EQ(machine->GetState<Named>(), &second) << "a replacement keeps its place in the order";
}

}  // namespace
