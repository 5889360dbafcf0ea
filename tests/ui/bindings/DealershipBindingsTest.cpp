/*
 * Checks the buy row of a dealership panel against the company's money: whether the button shows,
 * and which amount the line says is missing. Three rows with a price below, equal to and above the
 * balance share one published CompanyManager. The test changes that manager's data, ticks the
 * world and reads the same rows again, so they have to follow the money without being rebuilt.
 */
#include <gtest/gtest.h>

#include "career/CompanyManager.h"
#include "engine/core/Global.h"
#include "engine/core/Time.h"
#include "engine/scene/World.h"
#include "engine/text/Localization.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/binding/BindBase.h"
#include "framework/binding/DataContext.h"
#include "ui/bindings/BusDealershipBindings.h"

namespace {

using namespace Taviq::Kelvor;

/// The buy row of a model's panel: the amber button shown while the company can pay, and the line of what it lacks.
struct BuyRow {
    // The model's data is assigned to the panel alone; the money line is a child and finds the
    // cost through its parent. The panel is activated last, when both bindings are complete. The
    // pointers kept here refer to objects owned by the world.
    BuyRow(Engine::World& world, int64_t cost) {
        Engine::Object& panel = world.PersistentScene().CreateObject("Panel", false);
        BusData bus;
        bus.busID = BusID::Highline11;
        bus.cost = cost;
        Taviq::Application::UI::DataContext::AssignData(panel, Engine::DataValue::Copy(bus));
        Engine::Object& buy = panel.AddChild("Buy");
        panel.AddComponent<BindActive_BusData_Affordable>().target = Engine::Ref<Engine::Object>(buy);
        Engine::Object& line = panel.AddChild("MoneyShort");
        line.AddComponent<Engine::RectTransform>();
        shortfall = &line.AddComponent<Engine::Text>();
        line.AddComponent<BindText_BusData_MoneyShort>();
        button = &buy;
        panel.SetActive(true);
    }
    [[nodiscard]] bool Buyable() const { return button->ActiveSelf(); }
    Engine::Object* button = nullptr;
    Engine::Text* shortfall = nullptr;
};

TEST(DealershipBindings, AModelTheCompanyCannotPayForSaysHowMuchIsMissing) {
    Engine::Time::Reset();
    Engine::Localization::SetFolder(KELVOR_SOURCE_DIR "/assets/text");
    ASSERT_TRUE(Engine::Localization::SelectLocale("en"));
    {
        // The inner scope destroys the world and its bindings before ResetGlobals runs.
        Engine::World world;
        world.PersistentScene().CreateObject("root").AddComponent<Taviq::Bindings::BindBaseUpdater>();
        auto& company = world.PersistentScene().CreateObject("CompanyManager").AddComponent<CompanyManager>();
        company.SetData({100000, false});
        Taviq::Bindings::BindBase::SetExternal(company);
        BuyRow cheap(world, 80000), exact(world, 100000), dear(world, 150000);
        auto frame = [&] { world.Tick(1.0f / 60.0f); };
        frame();
        EXPECT_TRUE(cheap.Buyable());
        EXPECT_TRUE(exact.Buyable()) << "the last coin counts";
        EXPECT_FALSE(dear.Buyable());
        EXPECT_EQ(cheap.shortfall->text, "");
        // 150,000 - 100,000 = 50,000, written with a thousands separator.
        EXPECT_EQ(dear.shortfall->text, "You need 50,000 more");

        // The payout brings the balance to exactly 150,000, the price of the dear model, so
        // equality has to count again.
        company.Payout(50000);
        frame();
        EXPECT_TRUE(dear.Buyable()) << "money earned meanwhile opens the purchase at once";
        EXPECT_EQ(dear.shortfall->text, "");

        // With a balance of 0 the button can show for no other reason than the sandbox flag.
        company.SetData({0, true});
        frame();
        EXPECT_TRUE(dear.Buyable()) << "a sandbox company pays nothing";
        EXPECT_EQ(dear.shortfall->text, "");
    }
    Engine::ResetGlobals();
}

}  // namespace
