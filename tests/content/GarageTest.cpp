// The garage, the dealership and the trade-fair stand in the running game: buying and its refusals, selling and
// its refusals, painting, the preview queue, and leaving while a preview is being made.

#include <gtest/gtest.h>

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "HeadlessGame.h"
#include "app/ApplicationManager.h"
#include "app/common/MoneyText.h"
#include "app/states/GameStateManager.h"
#include "app/states/States.h"
#include "career/BusManager.h"
#include "career/CompanyManager.h"
#include "career/ExperienceManager.h"
#include "career/GameProgressionTracker.h"
#include "career/UnlockManager.h"
#include "content/Game.h"
#include "content/Theme.h"
#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "engine/text/Localization.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "framework/binding/DataContext.h"
#include "persistence/EnumNames.h"
#include "persistence/ProfileSlotManager.h"
#include "persistence/TestSupport.h"
#include "ui/PopupManager.h"
#include "ui/UserActionManager.h"
#include "ui/bindings/BusDealershipBindings.h"
#include "ui/bindings/BusGarageBindings.h"
#include "ui/bindings/FleetBindings.h"
#include "ui/widgets/PopupBindings.h"
#include "vehicle/Bus.h"

namespace {

using namespace Taviq::Kelvor;

/// A till that jams on every purchase, so that a purchase's task faults.
void JamTheTill(const Taviq::Application::INotifyPropertyChanged&, std::string_view property) {
    // Throws for one property name and lets other notifications through, so a test can attach this
    // to the company and ordinary money updates still work. The exception leaves from inside the
    // notification, in the middle of the purchase that raised it.
    if (property == "TryBuy") {
        throw std::runtime_error("the till jammed");
    }
}

// Each test must call Found before the other helpers, because they dereference `game`, which stays
// null until then. The tests share nothing else: each gets its own save folder and its own
// company.
class BusScreens : public ::testing::Test {
protected:
    // The save home needs the temporary folder's path, so it is an optional built here rather than
    // a plain member.
    void SetUp() override { home.emplace(saves.Path()); }
    void TearDown() override {
        // The game goes first, so whatever it does while shutting down still finds the save home
        // in place.
        game.reset();
        home.reset();
    }

    /// Starts the game and founds a company at a driver level with some money; it ends in the main menu.
    void Found(int32_t level, int64_t money) {
        // An ASSERT leaves only the function it stands in, so a failed start ends Found and not
        // the test. That is why each test checks HasFatalFailure right after calling it.
        std::string problem;
        game = StartWithCompany(level, money, problem);
        ASSERT_TRUE(game) << problem;
    }
    // Asks for the switch and then runs frames until two things hold: the game has settled and the
    // state is the current one. The state's pointer comes from the state manager, and callers
    // still check it for null before use.
    template <class State>
    State* Open() {
        game->Registry().SwitchToStateSafe<State>(true);
        RunUntil([&] { return Settled() && Get<GameStateManager>()->template IsInState<State>(); });
        return Get<GameStateManager>()->template GetState<State>();
    }
    // Being the current state is not enough for the garage, which reports its readiness
    // separately. The result is null when it is not ready after the wait, so one ASSERT_NE in the
    // test covers both a failed switch and a garage that did not finish.
    StateBusGarage* OpenGarage() {
        auto* garage = Open<StateBusGarage>();
        RunUntil([&] { return garage != nullptr && garage->IsReady(); });
        return garage != nullptr && garage->IsReady() ? garage : nullptr;
    }

    [[nodiscard]] bool Settled() { return IsSettled(*game); }
    template <class Condition>
    void RunUntil(Condition done) {
        RunFramesUntil(*game, done);
    }
    // Runs a fixed number of frames without a condition. It suits labels and lists that catch up a
    // little later, and checks that something does not appear, where there is no event to wait
    // for.
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            game->Host().RunFrame();
        }
    }
    template <class T>
    T* Get() {
        return game->Registry().Get<T>();
    }
    /// The popup on screen: its title, then answered. Empty when none is up.
    std::string Answer(bool accept) {
        // The popup gets two frames to appear before it is looked for. A missing popup gives an
        // empty title, so the same call also serves to prove that no question was asked.
        Frames(2);
        auto popup = game->Host().GetWorld().FindComponent<GenericPopup>();
        if (!popup || !popup->Info()) {
            return {};
        }
        // The title is copied before the callback runs, so the returned text does not depend on
        // what the popup holds once it is answered. Exactly one of the two callbacks is called,
        // and two more frames let its effects and a follow-up popup come through.
        auto info = popup->Info();
        std::string title = info->Title;
        accept ? info->AcceptCallback() : info->CancelCallback();
        Frames(2);
        return title;
    }
    // Returns a copy and dereferences the lookup without a check, so it is meant for models the
    // catalogue holds.
    [[nodiscard]] BusData Model(BusID id) { return *Get<BusManager>()->GetBusData(id); }
    // Counts over the whole world and not just one screen, so a result of 1 also shows that the
    // bus displayed earlier is gone.
    [[nodiscard]] int ShownBuses() { return static_cast<int>(game->Host().GetWorld().FindComponents<Bus>(true).size()); }
    /// The tiles of the garage's fleet list that are on screen.
    [[nodiscard]] int FleetTiles(StateBusGarage& garage) {
        // Only active children count, so a tile that is switched off but still in the hierarchy is
        // not taken for a shown one. A missing list gives 0 through the loop condition.
        Engine::Ref<Engine::Object> fleet = garage.Owner().FindDescendant("Fleet");
        int shown = 0;
        for (size_t i = 0; fleet && i < fleet->ChildCount(); ++i) {
            shown += fleet->Child(i).ActiveSelf() ? 1 : 0;
        }
        return shown;
    }

    // The order of these members matters: they are destroyed in reverse, so the folder outlives
    // the save home, and the save home outlives the game. TearDown follows the same order
    // explicitly.
    Testing::TempFolder saves;
    std::optional<TestSaveHome> home;
    std::unique_ptr<Game> game;
};

// Follows one successful purchase through everything it touches: fleet, active bus, money,
// progress counters and the action gate.
TEST_F(BusScreens, BuyingAnUnlockedModelAddsItAsTheActiveBusAndCountsThePurchase) {
    Found(3, 300000);
    ASSERT_FALSE(HasFatalFailure());
    auto* dealer = Open<StateBusDealership>();
    ASSERT_NE(dealer, nullptr);
    dealer->UserPreviewBus(Model(BusID::Corvane10));
    // The purchase is a task that stops at its confirmation, so it has to be answered before
    // waiting for IsDone. Waiting first would run frames with the question still open.
    auto buying = dealer->UserBuyBus();
    EXPECT_EQ(Answer(true), "Buy the Dunmore Corvane 10?");
    RunUntil([&] { return buying.IsDone(); });
    auto* buses = Get<BusManager>();
    // The company starts with one bus, so one purchase makes two.
    ASSERT_EQ(buses->FleetBusCount(), 2);
    EXPECT_EQ(buses->ActiveBus().ID, BusID::Corvane10);
    EXPECT_EQ(Get<CompanyManager>()->Money(), 300000 - Model(BusID::Corvane10).cost);
    // The two counters work differently. The purchase counter is kept per model under the model's
    // enum name and goes up by one, while the ownership value holds the fleet's size, here 2.
    EXPECT_EQ(Get<GameProgressionTracker>()->GetValueRaw(TrackType::BuyBusSpecific, TrackMode::Increment, "Corvane10"), 1);
    EXPECT_EQ(Get<GameProgressionTracker>()->GetValueRaw(TrackType::OwnBus, TrackMode::Latest, ""), 2);
    EXPECT_FALSE(Get<UserActionManager>()->IsActionPending());
    EXPECT_EQ(Engine::Log::ErrorCount(), 0);
}

TEST_F(BusScreens, TheDealershipOpensOnTheModelTheCompanyDrives) {
    Found(3, 300000);
    ASSERT_FALSE(HasFatalFailure());
    auto* dealer = Open<StateBusDealership>();
    ASSERT_NE(dealer, nullptr);
    ASSERT_NE(dealer->GetBusSelection(), nullptr);
    auto shown = dealer->GetBusSelection()->SelectedBusData();
    // The selection may hold no model, so this is asserted before the value is dereferenced below.
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->busID, Get<BusManager>()->ActiveBus().ID);
    EXPECT_FALSE(Get<UserActionManager>()->IsActionPending());
}

TEST_F(BusScreens, FromAModelInTheGaragesYardTheDealershipOpensOnThatModel) {
    Found(3, 300000);
    ASSERT_FALSE(HasFatalFailure());
    // What the dealership shows first, entered from the garage with `model` in the yard (none: the fleet's bus).
    auto shownAfter = [&](std::optional<BusID> model) -> std::optional<BusID> {
        // Each call starts again from the garage, so the second call also covers coming back from
        // the dealership. A screen that fails to open gives nullopt, which matches neither
        // expected model and so fails the comparison.
        auto* garage = OpenGarage();
        if (garage == nullptr) {
            return std::nullopt;
        }
        if (model) {
            // The preview must be finished before the garage is left, or the yard might not yet
            // hold the model the dealership is meant to pick up.
            auto preview = garage->UserSetPreviewBus(Model(*model));
            RunUntil([&] { return preview.IsDone(); });
        }
        auto* dealer = Open<StateBusDealership>();
        if (dealer == nullptr || dealer->GetBusSelection() == nullptr || !dealer->GetBusSelection()->SelectedBusData()) {
            return std::nullopt;
        }
        return dealer->GetBusSelection()->SelectedBusData()->busID;
    };
    EXPECT_EQ(shownAfter(BusID::Corvane10), BusID::Corvane10);
    // Nothing was bought in between, so the fleet still consists of the starting Aldern12. The
    // result also shows that the Corvane10 previewed on the first visit is not remembered.
    EXPECT_EQ(shownAfter(std::nullopt), BusID::Aldern12) << "an owned bus in the yard: the model the company drives";
}

TEST_F(BusScreens, AFaultOfAPurchaseFromTheBuyButtonIsLogged) {
    Found(3, 300000);
    ASSERT_FALSE(HasFatalFailure());
    auto* dealer = Open<StateBusDealership>();
    ASSERT_NE(dealer, nullptr);
    dealer->UserPreviewBus(Model(BusID::Corvane10));
    // The buy button stands two shown-by levels deep: it is bound a few frames after the model is shown. The cards
    // of what the company unlocked stand in front of it first.
    DismissRevealCards(*game);
    auto buy = game->Host().GetWorld().FindObject("BuyBus");
    ASSERT_TRUE(buy) << "the shown model's panel has its buy button";
    auto button = buy->GetComponent<Engine::Button>();
    ASSERT_TRUE(button);
    // Attached only now, so founding the company and opening the screen are not disturbed. A plain
    // function pointer is used so that the same handler can be named again for removal.
    Get<CompanyManager>()->PropertyChanged().Add(&JamTheTill);
    const int errors = Engine::Log::ErrorCount();
    // Pressing the button gives the test no task to look at, unlike a direct call of UserBuyBus. A
    // fault inside the purchase can therefore be seen here only through the log.
    button->OnSubmit();
    EXPECT_FALSE(Answer(true).empty());
    Frames(3);
    // The handler is taken off before teardown, so a later notification of the company cannot
    // throw from it.
    Get<CompanyManager>()->PropertyChanged().Remove(&JamTheTill);
    EXPECT_GT(Engine::Log::ErrorCount(), errors) << "the fault is logged, not lost";
}

TEST_F(BusScreens, TheDealershipMarksTheModelsTheFleetHoldsAndSaysHowMany) {
    Found(3, 400000);
    ASSERT_FALSE(HasFatalFailure());
    auto* dealer = Open<StateBusDealership>();
    ASSERT_NE(dealer, nullptr);
    // Runs a whole purchase and then ten more frames, because the card marks and the panel's count
    // are read from the screen and need time to follow the fleet.
    auto buy = [&](BusID model) {
        dealer->UserPreviewBus(Model(model));
        auto buying = dealer->UserBuyBus();
        EXPECT_FALSE(Answer(true).empty());
        RunUntil([&] { return buying.IsDone(); });
        Frames(10);
    };
    // The models whose cards carry the fleet's mark.
    auto marked = [&] {
        // Models are collected in the order of their cards, which is not the order of purchase.
        // Comparisons with more than one model therefore sort both sides first.
        std::vector<BusID> found;
        Engine::Ref<Engine::Object> cards = dealer->Owner().FindDescendant("Models");
        for (size_t i = 0; cards && i < cards->ChildCount(); ++i) {
            auto held = Taviq::Application::UI::DataContext::FindDataContext<BusData>(cards->Child(i));
            auto mark = cards->Child(i).FindDescendant("InFleet");
            // The mark is judged by whether it is active in the hierarchy, not by whether it
            // exists, since a card may carry a hidden one. Cards without bus data are passed over.
            if (held && held->Value().As<BusData>() && mark && mark->ActiveInHierarchy()) {
                found.push_back(held->Value().As<BusData>()->busID);
            }
        }
        return found;
    };
    auto panelSays = [&] {
        // A hidden chip reads as an empty string, which is what a model outside the fleet is
        // expected to give.
        auto chip = dealer->Owner().FindDescendant("InFleetChip");
        std::string said;
        if (!chip || !chip->ActiveInHierarchy()) {
            return said;
        }
        for (const auto& text : chip->GetComponentsInChildren<Engine::Text>()) {
            // The chip's icon is itself a text element with an icon tag, so it is left out and
            // only the words are joined.
            if (!text->text.starts_with("<icon=")) {
                said += text->text;
            }
        }
        return said;
    };
    Frames(10);
    EXPECT_EQ(marked(), std::vector<BusID>{BusID::Aldern12}) << "the first bus is in the fleet, and no other model";
    EXPECT_EQ(panelSays(), "1 in your fleet") << "the dealership opens on the bus the company drives";

    buy(BusID::Corvane10);
    EXPECT_EQ(panelSays(), "1 in your fleet");
    // A second bus of a model already owned. The fleet then has three buses but two models, so the
    // chip says 2 for Aldern12 while only two cards carry the mark.
    buy(BusID::Aldern12);
    EXPECT_EQ(panelSays(), "2 in your fleet");
    auto now = marked();
    std::ranges::sort(now);
    std::vector<BusID> owned{BusID::Corvane10, BusID::Aldern12};
    std::ranges::sort(owned);
    EXPECT_EQ(now, owned);
    dealer->UserPreviewBus(Model(BusID::Pellby9));
    Frames(10);
    EXPECT_EQ(panelSays(), "") << "a model the fleet lacks shows no count";
}

TEST_F(BusScreens, RefusedPurchasesLeaveMoneyAndFleetAlone) {
    Found(1, 300000);  // few bus slots; most models are still locked
    ASSERT_FALSE(HasFatalFailure());
    auto* dealer = Open<StateBusDealership>();
    ASSERT_NE(dealer, nullptr);
    auto* buses = Get<BusManager>();
    auto* company = Get<CompanyManager>();

    // A locked model: no popup, nothing taken.
    dealer->UserPreviewBus(Model(BusID::Voltara18));
    // The refusal of a locked model comes before any question, so the task is already done without
    // a single frame having run.
    auto locked = dealer->UserBuyBus();
    EXPECT_TRUE(locked.IsDone());
    EXPECT_EQ(Answer(true), "");
    EXPECT_FALSE(Get<UserActionManager>()->IsActionPending());

    // Refusing the confirmation.
    dealer->UserPreviewBus(Model(BusID::Aldern12));
    // The task must still end when the player says no; otherwise the wait below would not see it
    // finish and the gate would stay shut for the next purchase.
    auto refused = dealer->UserBuyBus();
    EXPECT_FALSE(Answer(false).empty());
    RunUntil([&] { return refused.IsDone(); });
    EXPECT_EQ(buses->FleetBusCount(), 1);

    // Too little money: the confirmation is asked, and confirming says why nothing was bought.
    company->SetData({Model(BusID::Aldern12).cost - 1, false});
    auto poor = dealer->UserBuyBus();
    // Two popups follow each other here. The first is the ordinary confirmation and the second
    // gives the reason, so Answer is called twice before the task can end.
    EXPECT_FALSE(Answer(true).empty());
    EXPECT_EQ(Answer(true), "Not enough money");
    RunUntil([&] { return poor.IsDone(); });
    EXPECT_EQ(buses->FleetBusCount(), 1);
    EXPECT_EQ(company->Money(), Model(BusID::Aldern12).cost - 1);
    EXPECT_FALSE(Get<UserActionManager>()->IsActionPending());
    company->SetData({300000, false});

    // With every slot taken the price is charged and given back at once.
    while (buses->FleetBusCount() < buses->SlotCount()) {
        // The assertion also keeps the loop from running on for ever: if an add is refused, the
        // fleet does not grow and the loop condition would stay true.
        ASSERT_EQ(buses->AddNewBusToFleet(BusID::Aldern12, false, true), BusManager::BusAddResult::Sucess);
    }
    // The size is taken after filling the slots, so the check below compares with a full depot.
    // The money was set to 300000 before, and finding the same sum afterwards shows that the
    // charge was returned in full.
    const int32_t fleet = buses->FleetBusCount();
    auto full = dealer->UserBuyBus();
    EXPECT_FALSE(Answer(true).empty());
    EXPECT_EQ(Answer(true), "No room in the depot");
    RunUntil([&] { return full.IsDone(); });
    EXPECT_EQ(buses->FleetBusCount(), fleet);
    EXPECT_EQ(company->Money(), 300000);
    EXPECT_FALSE(Get<UserActionManager>()->IsActionPending());
}

// The amber button is the one main action, so it stands only where a purchase can go through: a full depot dims
// it as too little money does, with the reason under it.
TEST_F(BusScreens, TheBuyButtonIsDimmedAmberWhileThePurchaseCannotGoThrough) {
    Found(1, 300000);
    ASSERT_FALSE(HasFatalFailure());
    auto* dealer = Open<StateBusDealership>();
    ASSERT_NE(dealer, nullptr);
    auto* buses = Get<BusManager>();
    auto* company = Get<CompanyManager>();
    dealer->UserPreviewBus(Model(BusID::Aldern12));
    // The names of the panel's buttons and reasons that are on screen.
    auto shown = [&] {
        // The frames run inside the lambda, so each reading reflects the money and fleet set just
        // before it.
        Frames(10);
        std::vector<std::string> found;
        // The names are tested in this fixed order, which makes the result independent of where
        // the objects sit in the panel. The expected lists below must keep the same order.
        for (const char* name : {"BuyBus", "BuyBusFull", "BuyBusShort", "MoneyShort", "FleetFull"}) {
            auto object = dealer->Owner().FindDescendant(name);
            if (object && object->ActiveInHierarchy()) {
                found.emplace_back(name);
            }
        }
        return found;
    };
    using Names = std::vector<std::string>;
    EXPECT_EQ(shown(), (Names{"BuyBus"})) << "a free place and the money";
    company->SetData({Model(BusID::Aldern12).cost - 1, false});
    EXPECT_EQ(shown(), (Names{"BuyBusShort", "MoneyShort"})) << "a free place, too little money";
    // The main action stays amber when it cannot go through: dimmed, never a grey slab on the panel.
    for (const char* name : {"BuyBusShort", "BuyBusFull"}) {
        // BuyBusFull is not on screen at this moment, yet its look can be checked because the
        // search also finds inactive objects.
        auto object = dealer->Owner().FindDescendant(name);
        ASSERT_TRUE(object) << name;
        // The colour itself must equal the theme's action colour, and the dimming comes from the
        // group's alpha. An alpha from 0.5 up to but not including 1 passes: 1 would look like a
        // working button.
        EXPECT_EQ(object->GetComponent<Engine::UiImage>()->colour, Theme::kAction) << name;
        auto dim = object->GetComponent<Engine::CanvasGroup>();
        ASSERT_TRUE(dim) << name;
        EXPECT_LT(dim->alpha, 1.0f) << name;
        EXPECT_GE(dim->alpha, 0.5f) << name << " must stay readable";
    }
    while (buses->FleetBusCount() < buses->SlotCount()) {
        ASSERT_EQ(buses->AddNewBusToFleet(BusID::Aldern12, false, true), BusManager::BusAddResult::Sucess);
    }
    // With both obstacles present, both reasons show but only one button does: the one for missing
    // money takes precedence over the one for a full depot.
    EXPECT_EQ(shown(), (Names{"BuyBusShort", "MoneyShort", "FleetFull"})) << "no place, too little money";
    company->SetData({300000, false});
    EXPECT_EQ(shown(), (Names{"BuyBusFull", "FleetFull"})) << "no place, the money";

    // The dimmed button still answers, and the refusal says why, once the cards in front of it are seen.
    DismissRevealCards(*game);
    auto button = dealer->Owner().FindDescendant("BuyBusFull")->GetComponent<Engine::Button>();
    ASSERT_TRUE(button);
    // Pressing the dimmed button takes the same path as a purchase on the bright one: the
    // confirmation comes first, and only then the refusal with its reason.
    button->OnSubmit();
    EXPECT_FALSE(Answer(true).empty());
    EXPECT_EQ(Answer(true), "No room in the depot");
    Frames(3);
    EXPECT_EQ(company->Money(), 300000);
    EXPECT_FALSE(Get<UserActionManager>()->IsActionPending());
}

TEST_F(BusScreens, TheDealershipsCardsKeepTheirNamesOnOneLineAcrossARow) {
    // At level 1 most models are closed, and a closed card says what opens it under its price: one line more.
    Found(1, 300000);
    ASSERT_FALSE(HasFatalFailure());
    auto* dealer = Open<StateBusDealership>();
    ASSERT_NE(dealer, nullptr);
    Frames(10);
    std::vector<std::pair<float, float>> rows;  // the card's top and its name's top, in pixels
    for (const auto& name : dealer->Owner().GetComponentsInChildren<BindText_BusData_BusNameShort>()) {
        // The same name binding is used on the cards and in the shown model's panel. Only a label
        // below a selection button belongs to a card.
        auto card = name->Owner().GetComponentInParent<BindButton_BusDealership_SelectBus>();
        if (!card) {
            continue;  // the panel of the shown model
        }
        rows.emplace_back(card->Owner().GetComponent<Engine::RectTransform>()->ScreenRect().max.y,
                          name->Owner().GetComponent<Engine::RectTransform>()->ScreenRect().max.y);
    }
    // Guards against passing on an empty list: without enough cards, the pair comparison below
    // would have nothing to check.
    ASSERT_GE(rows.size(), 10u);
    int sharedRows = 0;
    for (size_t a = 0; a < rows.size(); ++a) {
        for (size_t b = a + 1; b < rows.size(); ++b) {
            // Cards whose tops lie within one pixel count as one row, and their names must then
            // line up equally closely. Cards of different rows are not compared.
            if (std::abs(rows[a].first - rows[b].first) < 1.0f) {
                ++sharedRows;
                EXPECT_NEAR(rows[a].second, rows[b].second, 1.0f) << "cards " << a << " and " << b;
            }
        }
    }
    // This counts pairs, not rows: three cards in one row give three pairs, so two such rows give
    // six. The minimum makes sure that the alignment was really tested.
    EXPECT_GE(sharedRows, 4);
}

TEST_F(BusScreens, SellingPaysTheFullPriceAndSelectsTheNeighbour) {
    // Starting with no money makes the balance after the sale exactly the amount paid for the bus.
    Found(3, 0);
    ASSERT_FALSE(HasFatalFailure());
    auto* buses = Get<BusManager>();
    ASSERT_EQ(buses->AddNewBusToFleet(BusID::Pellby9, false, true), BusManager::BusAddResult::Sucess);
    // The identifier is copied before the sale, because the entry it comes from is about to leave
    // the fleet.
    const Guid second = buses->FleetBuses().back().Guid;
    auto* garage = OpenGarage();
    ASSERT_NE(garage, nullptr);
    Frames(30);
    EXPECT_EQ(FleetTiles(*garage), 2);
    garage->GetBusSelection()->SelectBus(second);  // the last of the list
    auto selling = garage->UserSellBus();
    EXPECT_EQ(Answer(true), "Sell Pellby 9?");
    RunUntil([&] { return selling.IsDone(); });
    EXPECT_FALSE(buses->IsFleetBus(second));
    Frames(60);
    EXPECT_EQ(FleetTiles(*garage), 1) << "the sold bus's tile leaves the list";
    EXPECT_EQ(Get<CompanyManager>()->Money(), Model(BusID::Pellby9).cost);
    // The sold bus stood second and last, so there is none after it and the selection falls back
    // to the first.
    EXPECT_EQ(garage->GetBusSelection()->SelectedBusGuid(), buses->FleetBuses().front().Guid) << "the bus before it";

    // The last bus stays, and nothing is paid.
    auto last = garage->UserSellBus();
    EXPECT_FALSE(Answer(true).empty());
    EXPECT_EQ(Answer(true), "Your last bus");
    RunUntil([&] { return last.IsDone(); });
    EXPECT_EQ(buses->FleetBusCount(), 1);
    EXPECT_EQ(Get<CompanyManager>()->Money(), Model(BusID::Pellby9).cost);
    EXPECT_FALSE(Get<UserActionManager>()->IsActionPending());
}

TEST_F(BusScreens, APaintedBusShowsItsNewColoursOnItsTile) {
    Found(3, 0);
    ASSERT_FALSE(HasFatalFailure());
    auto* buses = Get<BusManager>();
    const Guid bus = buses->FleetBuses().front().Guid;
    auto* garage = OpenGarage();
    ASSERT_NE(garage, nullptr);
    Frames(30);
    // The paint is set through the bus manager and not through the garage's picker, so the tile
    // has to follow a change that the screen did not make itself.
    buses->SetFleetBusCustomColor(bus, CustomisationColor::Primary, 3);
    Frames(5);
    Engine::Ref<Engine::Object> fleet = garage->Owner().FindDescendant("Fleet");
    ASSERT_TRUE(fleet && fleet->ChildCount() > 0);
    auto held = Taviq::Application::UI::DataContext::FindDataContext<FleetBus>(fleet->Child(0));
    ASSERT_TRUE(held && held->Value().As<FleetBus>());
    const SerializableColor painted = buses->GetFleetBusByGuid(bus).Customization.PrimaryColor;
    // The data behind the tile and the dot drawn from it are checked separately: the tile can hold
    // the new bus while its image still shows the old colour.
    EXPECT_EQ(held->Value().As<FleetBus>()->Customization.PrimaryColor, painted) << "the tile holds the painted bus";
    int dots = 0;
    for (const auto& dot : fleet->Child(0).GetComponentsInChildren<BindImage_FleetBus_CustomColor>()) {
        if (dot->colorToCustomize == CustomisationColor::Primary) {
            ++dots;
            EXPECT_EQ(dot->GetComponent<Engine::UiImage>()->colour, painted.ToColor()) << "the tile's body dot kept the old paint";
        }
    }
    // Without this count the loop would also pass if the tile had no dot for the primary colour.
    EXPECT_EQ(dots, 1);
}

TEST_F(BusScreens, AFleetTileNamesItsBussLevelBesideTheBarAndFollowsWhatTheModelEarns) {
    Found(3, 0);
    ASSERT_FALSE(HasFatalFailure());
    auto* garage = OpenGarage();
    ASSERT_NE(garage, nullptr);
    Frames(30);
    Engine::Ref<Engine::Object> fleet = garage->Owner().FindDescendant("Fleet");
    ASSERT_TRUE(fleet && fleet->ChildCount() > 0);
    auto level = fleet->Child(0).GetComponentInChildren<BindText_FleetBus_ModelLevel>();
    auto bar = fleet->Child(0).GetComponentInChildren<Engine::Slider>();
    ASSERT_TRUE(level && bar);
    // The label and bar found before the experience is earned are read again afterwards, so a tile
    // that was replaced instead of updated would not satisfy the checks.
    auto text = level->GetComponent<Engine::Text>();
    EXPECT_EQ(text->text, "Level 1") << "an empty bar of a fresh bus is named";
    EXPECT_EQ(bar->Value(), 0.0f);
    // Enough for the second level and some way into it: the label and the bar follow without the list being rebuilt.
    const int64_t first = Get<ExperienceManager>()->GetBusExperienceInfo(BusID::Aldern12).NextLevelXP();
    ASSERT_GT(first, 0);
    // Experience belongs to the model and not to the single bus, hence the model's id here. One
    // point more than the first level needs leaves one point in the second, so the bar must stand
    // above empty and below full.
    ASSERT_TRUE(Get<ExperienceManager>()->ApplyXP(BusID::Aldern12, first + 1));
    Frames(5);
    EXPECT_EQ(text->text, "Level 2");
    EXPECT_GT(bar->Value(), 0.0f);
    EXPECT_LT(bar->Value(), 1.0f);
}

TEST_F(BusScreens, SellingTheFirstBusTakesItsTileOffTheList) {
    Found(3, 0);
    ASSERT_FALSE(HasFatalFailure());
    auto* buses = Get<BusManager>();
    const Guid first = buses->FleetBuses().front().Guid;
    // The second argument is true here, unlike in the selling test above, so the new bus becomes
    // the one to drive and the first can be sold while it is inactive. Its tile then goes from the
    // front of the list, not from the end.
    ASSERT_EQ(buses->AddNewBusToFleet(BusID::Pellby9, true, true), BusManager::BusAddResult::Sucess);
    auto* garage = OpenGarage();
    ASSERT_NE(garage, nullptr);
    Frames(30);
    ASSERT_EQ(FleetTiles(*garage), 2);
    garage->GetBusSelection()->SelectBus(first);  // not the bus to drive
    Frames(5);
    auto selling = garage->UserSellBus();
    EXPECT_EQ(Answer(true), "Sell Aldern 12?");
    RunUntil([&] { return selling.IsDone(); });
    EXPECT_FALSE(buses->IsFleetBus(first));
    Frames(60);
    EXPECT_EQ(FleetTiles(*garage), 1);
}

TEST_F(BusScreens, SellingABusThatLeftTheFleetEndsTheSaleSoOtherActionsGoOn) {
    Found(3, 0);
    ASSERT_FALSE(HasFatalFailure());
    auto* buses = Get<BusManager>();
    ASSERT_EQ(buses->AddNewBusToFleet(BusID::Pellby9, false, true), BusManager::BusAddResult::Sucess);
    // A full copy, because removing the bus below needs the whole entry and the fleet's own one
    // disappears with it.
    const FleetBus gone = buses->FleetBuses().back();
    auto* garage = OpenGarage();
    ASSERT_NE(garage, nullptr);
    // The selection has to come first, while the bus is still in the fleet. Removing it afterwards
    // leaves the garage holding a selection that no longer matches an owned bus.
    garage->GetBusSelection()->SelectBus(gone.Guid);
    ASSERT_EQ(buses->RemoveBusFromFleet(gone), BusManager::BusRemoveResult::Success);  // sold elsewhere meanwhile
    auto selling = garage->UserSellBus();
    RunUntil([&] { return selling.IsDone(); });
    EXPECT_EQ(Answer(true), "") << "no confirmation for a bus that is not there";
    EXPECT_FALSE(Get<UserActionManager>()->IsActionPending());
    EXPECT_EQ(Get<CompanyManager>()->Money(), 0);
    // Besides asking whether something is pending, this takes the gate for a different action,
    // which can succeed only if the sale has really let go of it.
    EXPECT_TRUE(Get<UserActionManager>()->TryBeginAction(UserAction::SelectBus, "")) << "the next action may begin";
}

TEST_F(BusScreens, PaintingNeedsAnOpenPickerAndTheFactorySwatchTakesTheColoursOff) {
    Found(3, 0);
    ASSERT_FALSE(HasFatalFailure());
    auto* garage = OpenGarage();
    ASSERT_NE(garage, nullptr);
    auto* buses = Get<BusManager>();
    const Guid bus = buses->ActiveBusGuid();
    // Copied, not referenced, so the later comparisons hold against the original paint.
    const BusCustomization before = buses->ActiveBus().Customization;

    // A colour choice without an open picker has no part of the bus to apply to. The task ends and
    // the paint stays unchanged.
    auto closed = garage->UserCustomizeColor(2);
    RunUntil([&] { return closed.IsDone(); });
    EXPECT_EQ(buses->ActiveBus().Customization.PrimaryColor, before.PrimaryColor) << "no picker is open";

    // The picker is open as soon as this call returns, with no frame in between. The returned task
    // is kept but not waited for, because it is the colour choice that closes the picker.
    auto open = garage->UserBeginCustomizeColor(CustomisationColor::Primary);
    EXPECT_EQ(garage->CustomisationColorPopup(), CustomisationColor::Primary);
    auto red = garage->UserCustomizeColor(2);
    RunUntil([&] { return red.IsDone(); });
    EXPECT_EQ(garage->CustomisationColorPopup(), CustomisationColor::None);
    const FleetBus painted = buses->GetFleetBusByGuid(bus);
    EXPECT_TRUE(painted.Customization.OverrideColor);
    EXPECT_NEAR(painted.Customization.PrimaryColor.R, 0.784f, 1e-4f);  // the catalogue's red
    EXPECT_EQ(painted.Customization.SecondaryColor, before.SecondaryColor);
    // The selection holds bus data of its own, so it is checked as well as the fleet: it would
    // otherwise go on showing the former colour.
    EXPECT_EQ(garage->GetBusSelection()->SelectedFleetBus().Customization.PrimaryColor, painted.Customization.PrimaryColor);

    auto secondary = garage->UserBeginCustomizeColor(CustomisationColor::Secondary);
    // An index of -1 means the manufacturer's paint. It is chosen here in the picker for the
    // secondary colour, yet it clears the override for the bus as a whole, including the red given
    // to the primary colour.
    auto factory = garage->UserCustomizeColor(-1);
    RunUntil([&] { return factory.IsDone(); });
    EXPECT_FALSE(buses->GetFleetBusByGuid(bus).Customization.OverrideColor);
    EXPECT_FALSE(Get<UserActionManager>()->IsActionPending());
}

TEST_F(BusScreens, EachPickerOpensOnWhatTheBusWearsAndLeavesTheBusInView) {
    // The pickers opened on the catalogue's first colour whatever the bus wore, over the bus.
    Found(3, 0);
    ASSERT_FALSE(HasFatalFailure());
    auto* garage = OpenGarage();
    ASSERT_NE(garage, nullptr);
    // Opens a picker, chooses a colour and waits, which leaves the picker closed again. That makes
    // the calls safe to repeat one after another.
    auto paint = [&](CustomisationColor which, int32_t colour) {
        auto open = garage->UserBeginCustomizeColor(which);
        auto painted = garage->UserCustomizeColor(colour);
        RunUntil([&] { return painted.IsDone(); });
    };
    /// Opens the picker of `which` and gives the control the focus lands on, with the picker's box.
    auto focusIn = [&](CustomisationColor which) -> std::pair<Engine::Object*, Engine::Rect> {
        auto open = garage->UserBeginCustomizeColor(which);
        // The focus is set some frames after the picker opens, so it is read only after these.
        Frames(4);
        Engine::Ref<Engine::Object> focus = game->Registry().EventSystem()->Selected();
        Engine::Rect box;
        for (auto& picker : garage->Owner().GetComponentsInChildren<BindActive_BusGarage_CustomisationColorPopup>(false)) {
            // There is one binding for each kind of colour. The one wanted is recognised by its
            // kind and by its target being active; if there is none, the box stays at its default
            // and the width check in the loop below fails.
            if (picker->colorToCustomize == which && picker->target && picker->target->ActiveSelf()) {
                box = picker->target->GetComponent<Engine::RectTransform>()->ScreenRect();
            }
        }
        return {focus ? focus.Get() : nullptr, box};
    };
    auto colourOf = [](Engine::Object& swatch) {
        auto context = Taviq::Application::UI::DataContext::FindDataContext<int32_t>(swatch);
        // The value for a missing context must not be -1, because -1 is a valid choice: the
        // manufacturer's paint.
        return context ? *context->Value().As<int32_t>() : -100;
    };
    // Two different colours, so that a picker which reads the other part's paint focuses the wrong
    // swatch and is caught.
    paint(CustomisationColor::Primary, 2);
    paint(CustomisationColor::Secondary, 5);
    const Engine::Rect stage = garage->Owner().FindDescendant("Stage")->GetComponent<Engine::RectTransform>()->ScreenRect();
    struct Case {
        CustomisationColor picker;
        int32_t worn;  ///< -1: the manufacturer's paint
    };
    for (Case c : {Case{CustomisationColor::Primary, 2}, Case{CustomisationColor::Secondary, 5}}) {
        auto [focus, box] = focusIn(c.picker);
        ASSERT_NE(focus, nullptr) << static_cast<int>(c.picker);
        EXPECT_EQ(colourOf(*focus), c.worn) << static_cast<int>(c.picker);
        EXPECT_TRUE(focus->FindChild("Chosen")->ActiveSelf()) << "the worn colour is marked";
        ASSERT_GT(box.Width(), 0.0f);
        EXPECT_FALSE(box.Overlaps(stage)) << "the bus stands clear of the picker";
        // Choosing the colour already worn closes the picker without changing the bus, so the next
        // case starts with no picker open.
        auto close = garage->UserCustomizeColor(c.worn);
        RunUntil([&] { return close.IsDone(); });
    }
    // Taking the paint off also removes the secondary colour set above, since the factory choice
    // drops the whole override.
    paint(CustomisationColor::Primary, -1);
    auto [focus, box] = focusIn(CustomisationColor::Primary);
    ASSERT_NE(focus, nullptr);
    EXPECT_EQ(focus->Name(), "FactoryPaint") << "out of the company's colours the focus starts on the manufacturer's paint";
    int marked = 0;
    for (auto& swatch : garage->Owner().GetComponentsInChildren<BindButton_BusGarage_UserCustomizeColor>(false)) {
        // Adds up the marks over all swatches found, so a colour that kept its mark after the
        // paint was removed would raise the sum to 2.
        marked += swatch->Owner().FindChild("Chosen")->ActiveSelf() ? 1 : 0;
    }
    EXPECT_EQ(marked, 1) << "one mark in the open picker";
}

TEST_F(BusScreens, APickersColoursFillItsPanelEachUnderItsOwnName) {
    // A small grid of unnamed squares sat at the top of an empty panel.
    Found(3, 0);
    ASSERT_FALSE(HasFatalFailure());
    auto* garage = OpenGarage();
    ASSERT_NE(garage, nullptr);
    auto open = garage->UserBeginCustomizeColor(CustomisationColor::Primary);
    Frames(4);
    Engine::Rect panel;
    for (auto& picker : garage->Owner().GetComponentsInChildren<BindActive_BusGarage_CustomisationColorPopup>(false)) {
        if (picker->colorToCustomize == CustomisationColor::Primary && picker->target && picker->target->ActiveSelf()) {
            panel = picker->target->GetComponent<Engine::RectTransform>()->ScreenRect();
        }
    }
    ASSERT_GT(panel.Height(), 0.0f);
    auto swatches = [&] { return garage->Owner().GetComponentsInChildren<BindButton_BusGarage_UserCustomizeColor>(false); };
    // The rectangle starts inside out, so the first swatch sets both corners and each further one
    // can only widen it. Swatches from 10 to 50 and from 60 to 100 give a span from 10 to 100.
    Engine::Rect colours{{INFINITY, INFINITY}, {-INFINITY, -INFINITY}};
    for (auto& swatch : swatches()) {
        // The control for the manufacturer's paint uses the same binding but another object name,
        // and it is left out of both the area and the count.
        if (swatch->Owner().Name() == "ColourSwatch") {
            const Engine::Rect box = swatch->Owner().GetComponent<Engine::RectTransform>()->ScreenRect();
            colours.min = glm::min(colours.min, box.min);
            colours.max = glm::max(colours.max, box.max);
        }
    }
    EXPECT_GT(colours.Width(), 0.85f * panel.Width()) << "the colours reach across the panel";
    EXPECT_GT(colours.Height(), 0.6f * panel.Height()) << "and down most of it";
    for (const char* locale : {"en", "de"}) {
        ASSERT_TRUE(Engine::Localization::SelectLocale(locale));
        Frames(2);
        // A set drops repeated names: if two of the sixteen swatches shared a name, it would hold
        // fifteen while the counter still said sixteen.
        std::set<std::string> names;
        int shown = 0;
        for (auto& swatch : swatches()) {
            if (swatch->Owner().Name() == "ColourSwatch") {
                ++shown;
                auto name = swatch->Owner().FindDescendant("ColourName");
                ASSERT_TRUE(name);
                names.insert(name->GetComponent<Engine::Text>()->text);
            }
        }
        EXPECT_EQ(shown, 16) << locale;
        EXPECT_EQ(names.size(), 16u) << locale << ": a name of its own for every colour";
        EXPECT_FALSE(names.contains("")) << locale;
    }
    EXPECT_EQ(Engine::Log::ErrorCount(), 0) << "no name is a missing text";
}

TEST_F(BusScreens, ThePaintModeSwapsTheBussPanelAndEveryVisitStartsWithoutIt) {
    Found(3, 0);
    ASSERT_FALSE(HasFatalFailure());
    auto* garage = OpenGarage();
    ASSERT_NE(garage, nullptr);
    Frames(3);
    // A control counts as shown only when it exists and its whole chain of parents is active, so
    // hiding a panel hides the buttons in it as well.
    auto shown = [&](std::string_view name) {
        auto found = garage->Owner().FindDescendant(name);
        return found && found->ActiveInHierarchy();
    };
    ASSERT_TRUE(shown("SellBus"));
    // Which of the two stands there depends on whether the bus is already the one to drive, so
    // either is accepted.
    EXPECT_TRUE(shown("MakeActive") || shown("Customize"));
    EXPECT_FALSE(shown("PaintPrimary"));
    auto level = garage->Owner().FindDescendant("BusLevel");
    ASSERT_TRUE(level);
    EXPECT_EQ(level->GetComponent<Engine::Text>()->text, "Level 1") << "the bus model's own level";

    garage->UserToggleModeCustomizeFleetBus();
    Frames(3);
    EXPECT_TRUE(garage->ModeCustomizeFleetBusActive());
    EXPECT_TRUE(shown("PaintPrimary") && shown("PaintSecondary"));
    EXPECT_FALSE(shown("SellBus"));
    auto open = garage->UserBeginCustomizeColor(CustomisationColor::Primary);
    EXPECT_EQ(garage->CustomisationColorPopup(), CustomisationColor::Primary);
    // The mode is left with the picker still open, which is the case that could strand a picker
    // without its panel.
    garage->UserToggleModeCustomizeFleetBus();
    Frames(3);
    EXPECT_EQ(garage->CustomisationColorPopup(), CustomisationColor::None) << "leaving the paint mode closes its picker";
    EXPECT_TRUE(shown("SellBus"));

    // The garage is left with the paint mode switched on. Going through the main menu makes the
    // second opening a real new visit.
    garage->UserToggleModeCustomizeFleetBus();
    Open<StateMainMenu>();
    garage = OpenGarage();
    ASSERT_NE(garage, nullptr);
    EXPECT_FALSE(garage->ModeCustomizeFleetBusActive()) << "a new visit shows the bus, not its paint";
}

TEST_F(BusScreens, TheChosenBussLevelAndButtonsKeepToOneLineInsideItsPanel) {
    // Squeezed beside the three buttons, "Level 1" broke into two lines, "0 / 200" too, and so did "Drive this bus".
    Found(3, 0);
    ASSERT_FALSE(HasFatalFailure());
    auto* buses = Get<BusManager>();
    ASSERT_EQ(buses->AddNewBusToFleet(BusID::Pellby9, false, true), BusManager::BusAddResult::Sucess);
    auto* garage = OpenGarage();
    ASSERT_NE(garage, nullptr);
    garage->GetBusSelection()->SelectBus(buses->FleetBuses().back().Guid);  // not the one to drive: all three buttons
    auto& ui = Engine::UiSystem::Of(game->Host().GetWorld());
    for (const char* locale : {"en", "de"}) {
        ASSERT_TRUE(Engine::Localization::SelectLocale(locale));
        // Two languages at three sizes give six layouts, from nearly square to very wide. Each is
        // given a few frames to be laid out again before it is measured.
        for (glm::ivec2 size : {glm::ivec2(1280, 720), glm::ivec2(1024, 768), glm::ivec2(2560, 1080)}) {
            ui.SetScreenSize(size);
            Frames(5);
            SCOPED_TRACE(std::string(locale) + " at " + std::to_string(size.x) + " x " + std::to_string(size.y));
            auto panel = garage->Owner().FindDescendant("GarageSelection");
            ASSERT_TRUE(panel);
            const Engine::Rect box = panel->GetComponent<Engine::RectTransform>()->ScreenRect();
            for (const char* name : {"BusLevel", "BusExperience", "Customize", "SellBus", "MakeActive"}) {
                auto found = panel->FindDescendant(name);
                ASSERT_TRUE(found && found->ActiveInHierarchy()) << name;
                auto text = found->GetComponent<Engine::Text>();
                // The level and experience labels carry their text themselves, while a button
                // keeps it in a child named Text. The rectangle measured is that of the text, not
                // of the button.
                if (!text) {
                    text = found->FindChild("Text")->GetComponent<Engine::Text>();
                }
                const Engine::Rect line = text->Owner().GetComponent<Engine::RectTransform>()->ScreenRect();
                // Being inside the panel is not enough, because a wrapped label can still fit. The
                // line count and the bounds are therefore checked separately.
                EXPECT_EQ(text->Layout().lines.size(), 1u) << name << ": " << text->text;
                EXPECT_TRUE(line.min.x >= box.min.x && line.max.x <= box.max.x && line.min.y >= box.min.y && line.max.y <= box.max.y)
                    << name << " leaves the panel";
            }
        }
    }
    ASSERT_TRUE(Engine::Localization::SelectLocale("en"));
}

TEST_F(BusScreens, QuickSelectionsInTheGarageShowOnlyTheFirstAndTheLast) {
    Found(3, 0);
    ASSERT_FALSE(HasFatalFailure());
    auto* buses = Get<BusManager>();
    // The three models follow the starting bus, so they stand at positions 1 to 3 of the fleet.
    for (BusID model : {BusID::Pellby9, BusID::Corvane10, BusID::Nordvik12}) {
        (void)buses->AddNewBusToFleet(model, false, true);
    }
    auto* garage = OpenGarage();
    ASSERT_NE(garage, nullptr);
    auto* selection = garage->GetBusSelection();
    // No frame runs between the selections, so they all arrive before the first bus can be
    // finished.
    for (size_t i = 1; i <= 3; ++i) {
        selection->SelectBus(buses->FleetBuses()[i].Guid);
    }
    EXPECT_EQ(garage->PendingSpawns(), 3u);
    Frames(1);
    // Three requests are waiting at first. When the first is finished, the second is skipped in
    // favour of the third, so the count goes down to 1 without the middle bus having been made.
    RunUntil([&] { return garage->PendingSpawns() <= 1; });
    EXPECT_EQ(garage->PendingSpawns(), 1u) << "the one in between was dropped; the last one is being made";
    RunUntil([&] { return garage->PendingSpawns() == 0; });
    Frames(2);
    auto shown = game->Host().GetWorld().FindComponents<Bus>(true);
    ASSERT_EQ(shown.size(), 1u);
    // The Bus component may sit below the object that bears the model's name, so the search climbs
    // to the root before comparing.
    const Engine::Object* top = &shown.front()->Owner();
    while (top->ParentPointer() != nullptr) {
        top = top->ParentPointer();
    }
    EXPECT_EQ(top->Name(), "Nordvik12");
}

TEST_F(BusScreens, TheYardCameraComesCloserForARigidBusAndTheDealershipSeesItAsTheGarageDid) {
    Found(3, 0);
    ASSERT_FALSE(HasFatalFailure());
    auto* garage = OpenGarage();  // showing the company's Aldern12
    ASSERT_NE(garage, nullptr);
    auto camera = game->Host().GetWorld().FindObject("CameraGarage");
    auto spawn = game->Host().GetWorld().FindObject("SpawnPointGarage");
    ASSERT_TRUE(camera && spawn);
    // Measured afresh on each call, since the camera moves with every bus shown.
    auto distance = [&] { return glm::distance(camera->GetTransform().Position(), spawn->GetTransform().Position()); };
    const float rigid = distance();
    const glm::vec3 yard = camera->GetTransform().Position();
    // The yard's camera is set for an articulated bus.
    auto preview = garage->UserSetPreviewBus(Model(BusID::Voltara18));
    RunUntil([&] { return preview.IsDone(); });
    // The rigid bus must be seen from at least five per cent closer: if the camera stands 20 units
    // from the articulated one, the rigid one needs less than 19.
    EXPECT_LT(rigid, distance() * 0.95f);
    // Returning to a rigid bus after an articulated one shows whether the framing adds up. If each
    // started from the last camera position, the distance would drift away from the first reading.
    preview = garage->UserSetPreviewBus(Model(BusID::Pellby9));
    RunUntil([&] { return preview.IsDone(); });
    EXPECT_NEAR(distance(), rigid, 1e-3f) << "each framing starts from the yard's place";
    Open<StateBusDealership>();  // showing the company's Aldern12 again
    // The change of screen replaces the bus, so the camera is compared only after a single bus is
    // left and a few frames have passed.
    RunUntil([&] { return ShownBuses() == 1; });
    Frames(4);
    ASSERT_TRUE(camera);
    // Compares the positions themselves, because an equal distance alone would also fit a camera
    // looking from another side.
    EXPECT_NEAR(glm::distance(camera->GetTransform().Position(), yard), 0.0f, 1e-3f) << "the dealership sees the bus as the garage did";
}

TEST_F(BusScreens, AModelPreviewedInTheGarageIsNoOwnedBusToSellOrPaint) {
    Found(3, 0);
    ASSERT_FALSE(HasFatalFailure());
    auto* garage = OpenGarage();
    ASSERT_NE(garage, nullptr);
    auto preview = garage->UserSetPreviewBus(Model(BusID::Highline11));
    RunUntil([&] { return preview.IsDone(); });
    auto* selection = garage->GetBusSelection();
    // An empty identifier together with valid model data is how the selection describes a bus that
    // is shown but not owned.
    EXPECT_TRUE(selection->SelectedBusGuid().IsEmpty());
    ASSERT_TRUE(selection->SelectedBusData());
    EXPECT_EQ(selection->SelectedBusData()->busID, BusID::Highline11);
    EXPECT_EQ(ShownBuses(), 1);
    auto selling = garage->UserSellBus();
    auto painting = garage->UserBeginCustomizeColor(CustomisationColor::Primary);
    // Both requests are turned down at once, before a frame runs, so neither leaves a question, an
    // open picker or a shut gate behind.
    EXPECT_TRUE(selling.IsDone() && painting.IsDone());
    EXPECT_EQ(Answer(true), "");
    EXPECT_EQ(garage->CustomisationColorPopup(), CustomisationColor::None);
    EXPECT_EQ(Get<BusManager>()->FleetBusCount(), 1);
    EXPECT_FALSE(Get<UserActionManager>()->IsActionPending());
}

TEST_F(BusScreens, TheGaragesOtherModelsSayWhatEachIsAndWhatItCostsOrWhatOpensIt) {
    // At level 1 most models are closed: their tiles say in one short line what opens them.
    Found(1, 0);
    ASSERT_FALSE(HasFatalFailure());
    auto* garage = OpenGarage();
    ASSERT_NE(garage, nullptr);
    auto& ui = Engine::UiSystem::Of(game->Host().GetWorld());
    auto* unlocks = Get<UnlockManager>();
    // What a label of the tile says while it shows, and whether it stays inside the tile on one line.
    auto said = [](Engine::Object& tile, const char* name, bool& fits) {
        // A label that is hidden gives an empty text and leaves `fits` alone, since it takes no
        // room. For visible labels the result is combined with the earlier ones, so one bad label
        // marks the whole tile.
        auto label = tile.FindDescendant(name);
        if (!label || !label->ActiveInHierarchy()) {
            return std::string();
        }
        auto text = label->GetComponent<Engine::Text>();
        const Engine::Rect box = tile.GetComponent<Engine::RectTransform>()->ScreenRect();
        const Engine::Rect line = label->GetComponent<Engine::RectTransform>()->ScreenRect();
        fits = fits && text->Layout().lines.size() == 1 && line.min.x >= box.min.x && line.max.x <= box.max.x && line.min.y >= box.min.y &&
               line.max.y <= box.max.y;
        return text->text;
    };
    for (glm::ivec2 size : {glm::ivec2(1280, 720), glm::ivec2(1024, 768)}) {
        ui.SetScreenSize(size);
        Frames(5);
        Engine::Ref<Engine::Object> grid = garage->Owner().FindDescendant("Models");
        ASSERT_TRUE(grid);
        int closed = 0;
        for (size_t i = 0; i < grid->ChildCount(); ++i) {
            Engine::Object& tile = grid->Child(i);
            auto held = Taviq::Application::UI::DataContext::FindDataContext<BusData>(tile);
            ASSERT_TRUE(held && held->Value().As<BusData>());
            const BusData model = *held->Value().As<BusData>();
            SCOPED_TRACE(EnumText(model.busID) + " at " + std::to_string(size.x) + " x " + std::to_string(size.y));
            // Starts anew for every tile, so the trace above names the one that really fails.
            bool fits = true;
            EXPECT_EQ(said(tile, "Name", fits), Engine::Localization::Get(BusData::GetBusNameShort(model.busID), {}, "BusData"));
            EXPECT_EQ(said(tile, "Price", fits), MoneyText(static_cast<double>(model.cost)));
            const std::string opens = said(tile, "Opens", fits);
            // The reason shows only on locked models; an unlocked tile must leave it out and keep
            // just the name and price.
            if (unlocks->IsUnlocked(model.busID)) {
                EXPECT_EQ(opens, "");
            } else {
                ++closed;
                EXPECT_TRUE(opens.starts_with("Driver level ")) << opens;
            }
            EXPECT_TRUE(fits) << "a line of the tile wraps or leaves it";
        }
        EXPECT_GE(closed, 5);
        // With one bus in the fleet the models take the panel down to its foot: no empty band under them.
        auto scroll = grid->GetComponentInParent<Engine::ScrollView>();
        ASSERT_TRUE(scroll);
        const Engine::Rect view = scroll->Owner().GetComponent<Engine::RectTransform>()->ScreenRect();
        // Screen heights grow upwards, so min.y is the lower edge. The grid must end level with
        // the visible area or run on below it.
        EXPECT_LE(grid->GetComponent<Engine::RectTransform>()->ScreenRect().min.y, view.min.y);
    }
}

TEST_F(BusScreens, LeavingTheStandsPickDuringAPreviewLetsTheNextVisitShowBuses) {
    Found(1, 0);
    ASSERT_FALSE(HasFatalFailure());
    auto* pick = Open<StateVandrelSelectBus>();
    ASSERT_NE(pick, nullptr);
    // The second request arrives while the first bus is still being made, so it goes into the
    // queue instead of starting.
    pick->UserPreviewBus(Model(BusID::Aldern12));
    pick->UserPreviewBus(Model(BusID::Voltara18));
    ASSERT_TRUE(pick->IsPreviewing());
    ASSERT_EQ(pick->QueuedBusId(), BusID::Voltara18);
    Open<StateVandrelStart>();
    // Leaving must clear both the running preview and the queued model, or the next visit would
    // wait for a preview that nobody finishes.
    EXPECT_FALSE(pick->IsPreviewing());
    EXPECT_FALSE(pick->QueuedBusId());

    Open<StateVandrelSelectBus>();
    pick->UserPreviewBus(Model(BusID::Highline11));
    EXPECT_TRUE(pick->IsPreviewing()) << "a new visit starts its own preview rather than queueing behind a dead one";
    RunUntil([&] { return !pick->IsPreviewing(); });
    // Exactly one bus also rules out that one requested before leaving turned up late beside the
    // new one.
    EXPECT_EQ(ShownBuses(), 1);
}

TEST_F(BusScreens, TheStandStaysOnThePickWhenItsRouteCannotBeDriven) {
    Found(1, 0);
    ASSERT_FALSE(HasFatalFailure());
    auto* pick = Open<StateVandrelSelectBus>();
    ASSERT_NE(pick, nullptr);
    // An empty identifier leads to no route, which makes the drive impossible to start.
    pick->vandrelRoute = Guid();
    const int errors = Engine::Log::ErrorCount();
    pick->StartDrive();
    Frames(3);
    // One error and no more: the failure is reported once, and the checks below show that no state
    // change was begun or left waiting.
    EXPECT_EQ(Engine::Log::ErrorCount(), errors + 1);
    EXPECT_TRUE(Get<GameStateManager>()->IsInState<StateVandrelSelectBus>());
    EXPECT_FALSE(Get<GameStateManager>()->IsStateChangeScheduled());
}

TEST_F(BusScreens, TheStandsScreensSwitchWhileAnotherOperationHoldsThePlayersActionGate) {
    Found(1, 0);
    ASSERT_FALSE(HasFatalFailure());
    auto* actions = Get<UserActionManager>();
    auto* states = Get<GameStateManager>();
    // Each flow leaves its screen with the gate shut, as a tutorial or an unanswered operation keeps it.
    auto leaveWithGateShut = [&](auto leave) {
        // Accepts a gate that is already shut as well as one it has to shut itself, since the gate
        // may still be held from the flow before.
        ASSERT_TRUE(actions->IsActionPending() || actions->TryBeginAction(UserAction::PreviewBus, ""));
        leave();
    };
    auto* start = Open<StateVandrelStart>();
    ASSERT_NE(start, nullptr);
    // The state change must go through even though the player's actions are blocked, so these
    // flows may not depend on taking the gate.
    leaveWithGateShut([&] { start->GoToBusSelectState(); });
    RunUntil([&] { return Settled() && states->IsInState<StateVandrelSelectBus>(); });
    ASSERT_TRUE(states->IsInState<StateVandrelSelectBus>()) << "play";

    leaveWithGateShut([&] { states->GetState<StateVandrelSelectBus>()->GoToStartScreen(); });
    RunUntil([&] { return Settled() && states->IsInState<StateVandrelStart>(); });
    EXPECT_TRUE(states->IsInState<StateVandrelStart>()) << "back from the pick";

    auto* end = Open<StateVandrelEnd>();
    ASSERT_NE(end, nullptr);
    leaveWithGateShut([&] { end->GoToStartScreen(); });
    RunUntil([&] { return Settled() && states->IsInState<StateVandrelStart>(); });
    EXPECT_TRUE(states->IsInState<StateVandrelStart>()) << "again";
    // Releases the gate under the same action it was taken with, so the test does not end with an
    // operation pending.
    actions->EndAction(UserAction::PreviewBus, true);
}

}  // namespace
