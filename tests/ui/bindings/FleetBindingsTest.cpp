#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "TempFolder.h"
#include "engine/assets/Assets.h"
#include "engine/core/Global.h"
#include "engine/core/Time.h"
#include "engine/render/Image.h"
#include "engine/scene/World.h"
#include "engine/ui/Graphic.h"
#include "framework/binding/BindBase.h"
#include "framework/binding/DataContext.h"
#include "ui/bindings/FleetBindings.h"

namespace {

using namespace Taviq::Kelvor;

class BusIcons : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Time::Reset();
        folder.emplace("bus-icons");
        Engine::Image picture{4, 4, std::vector<uint8_t>(64, 200)};
        ASSERT_TRUE(picture.SavePng(folder->File("icon.png")));
        Engine::Assets::SetDataFolder(folder->Dir());
        loader = std::make_unique<Engine::AssetLoader>(world);
        world.PersistentScene().CreateObject("Updater").AddComponent<Taviq::Bindings::BindBaseUpdater>();
    }
    void TearDown() override {
        loader.reset();
        Engine::ResetGlobals();
        folder.reset();
    }
    /// A tile of a bus model whose large icon is the test's picture, built inactive.
    BindImage_BusData_IconBig& Tile() {
        Engine::Object& tile = world.PersistentScene().CreateObject("Tile", false);
        BusData bus;
        bus.busID = BusID::Aldern12;
        bus.iconLarge = "icon.png";
        Taviq::Application::UI::DataContext::AssignData(tile, Engine::DataValue::Copy(bus));
        tile.AddComponent<Engine::UiImage>();
        return tile.AddComponent<BindImage_BusData_IconBig>();
    }
    /// Frames until the load is done, or two seconds; the picture is read on a worker, in real time.
    void Settle(const Engine::AssetHandle<Engine::Sprite>& load) {
        for (int i = 0; i < 2000 && !load.IsDone(); ++i) {
            world.Tick(1.0f / 60.0f);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        world.Tick(1.0f / 60.0f);
    }

    /// A fresh one at each set-up.
    std::optional<Testing::TempFolder> folder;
    Engine::World world;
    std::unique_ptr<Engine::AssetLoader> loader;
};

TEST_F(BusIcons, SwitchingATileOffAndOnWhileItLoadsTakesOneHold) {
    auto& tile = Tile();
    tile.Owner().SetActive(true);
    world.Tick(1.0f / 60.0f);
    ASSERT_TRUE(tile.HoldsIcon());
    auto first = tile.IconLoad().Request();
    tile.Owner().SetActive(false);
    tile.Owner().SetActive(true);
    world.Tick(1.0f / 60.0f);
    EXPECT_EQ(tile.IconLoad().Request(), first) << "no second load, no second hold";
    // The picture is read on a worker in real time and may be in already; while it is not, its frame stays empty.
    if (!tile.IconLoad().IsDone()) {
        EXPECT_FALSE(tile.Owner().GetComponent<Engine::UiImage>()->Enabled()) << "no blank white frame while the picture loads";
    }
    Settle(tile.IconLoad());
    ASSERT_TRUE(tile.IconLoad().Succeeded());
    EXPECT_TRUE(tile.Owner().GetComponent<Engine::UiImage>()->Enabled());
    const auto& shown = tile.Owner().GetComponent<Engine::UiImage>()->overrideSprite;
    ASSERT_TRUE(shown.has_value()) << "the icon shows as soon as it has loaded";
    EXPECT_EQ(shown->pixelSize, glm::vec2(4.0f, 4.0f));
}

TEST_F(BusIcons, ATileDestroyedWhileItLoadsLetsGoAndIsNeverCalledBack) {
    auto& tile = Tile();
    tile.Owner().SetActive(true);
    world.Tick(1.0f / 60.0f);
    Engine::AssetHandle<Engine::Sprite> watcher(tile.IconLoad().Request());
    ASSERT_TRUE(watcher.IsValid());
    tile.Owner().Destroy();
    world.Tick(1.0f / 60.0f);
    EXPECT_FALSE(watcher.IsValid()) << "the tile's hold was released before its picture arrived";
    Settle(watcher);  // the completion finds no tile to call: nothing may touch the destroyed one
    SUCCEED();
}

}  // namespace

namespace {

Engine::Image Row(std::initializer_list<glm::vec4> pixels) {
    Engine::Image image{static_cast<int>(pixels.size()), 1, std::vector<uint8_t>(pixels.size() * 4, 0)};
    int x = 0;
    for (const auto& pixel : pixels) {
        image.SetPixel(x++, 0, pixel);
    }
    return image;
}

}  // namespace

// A fleet tile shows its bus in the bus's own paint: the pixels the mask marks take the two colours in the white
// picture's light, and what is not paint (glass, tyres, the clear ground round the bus) stays as the icon had it.
TEST(PaintedIcon, PaintsOnlyWhatTheMaskMarksInTheWhitePicturesLight) {
    const glm::vec4 teal{0.1f, 0.45f, 0.48f, 1.0f}, dark{0.1f, 0.1f, 0.1f, 1.0f}, clear{0.0f};
    const PaintableIcon icon{Row({teal, teal, dark, clear}), Row({glm::vec4(0.8f), glm::vec4(0.8f), glm::vec4(0.8f), clear}),
                             Row({{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 0}})};
    const Engine::Image painted = PaintIcon(icon, {1.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 1.0f, 1.0f});
    const glm::vec4 first = painted.Pixel(0, 0), second = painted.Pixel(1, 0);
    EXPECT_GT(first.r, 0.7f);
    EXPECT_LT(first.g + first.b, 0.02f);
    EXPECT_GT(second.b, 0.7f);
    EXPECT_LT(second.r + second.g, 0.02f);
    EXPECT_NEAR(first.a, 1.0f, 0.01f);
    for (int x : {2, 3}) {
        for (int channel = 0; channel < 4; ++channel) {
            EXPECT_NEAR(painted.Pixel(x, 0)[channel], icon.icon.Pixel(x, 0)[channel], 0.005f) << x;
        }
    }
    // A white picture of another size is no guide: the icon stays as it is.
    const PaintableIcon mismatched{icon.icon, Row({glm::vec4(1.0f)}), icon.mask};
    EXPECT_EQ(PaintIcon(mismatched, {1, 0, 0, 1}, {0, 0, 1, 1}).pixels, icon.icon.pixels);
}
