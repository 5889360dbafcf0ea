#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "content/Theme.h"

#include "content/screens/DriveScreen.h"
#include "content/screens/GuideBanner.h"
#include "drive/DrivingSatisfactionGameplay.h"
#include "drive/events/BugSplash.h"
#include "engine/assets/Assets.h"
#include "engine/core/Global.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "framework/binding/BindBase.h"
#include "framework/binding/Instantiator.h"
#include "framework/binding/UISoundPlayer.h"
#include "input/InputMethodManager.h"
#include "input/OnScreenControls.h"
#include "roadnet/ERINetwork.h"
#include "roadnet/ERISerialization.h"
#include "ui/bindings/DriveHudBindings.h"
#include "ui/drive/Hud.h"
#include "ui/drive/RadialMenu.h"
#include "vehicle/Vehicle.h"
#include "vehicle/VehicleCameraRig.h"

namespace {

using namespace Taviq::Kelvor;
using Bind = Hud::HudToggleBind;

/// The drive screen under a state's object of its own, with no drive behind it; with `methods`, the screen follows
/// the input method set on it.
struct ScreenFixture {
    Engine::World world;
    Engine::Object* root = nullptr;
    InputMethodManager* methods = nullptr;
    explicit ScreenFixture(bool withInputMethods = false) {
        Engine::Time::Reset();
        if (withInputMethods) {
            Engine::Object& services = world.PersistentScene().CreateObject("Services");
            services.AddComponent<Taviq::Bindings::BindBaseUpdater>();
            methods = &services.AddComponent<InputMethodManager>();
            Taviq::Bindings::BindBase::SetExternal(*methods);
        }
        root = &world.PersistentScene().CreateObject("DriveRoute", false);
        root->AddChild("Canvas").AddComponent<Engine::Canvas>();
        Content::BuildDriveScreen(*root);
        root->SetActive(true);
        world.Tick(1.0f / 60.0f);
    }
    ~ScreenFixture() { Engine::ResetGlobals(); }

    /// The HUD shown as in a drive: it would hide itself again while no bus is set.
    auto ShowHud() {
        auto hud = root->GetComponentInChildren<Hud>(true);
        hud->SetEnabled(false);
        hud->Container->SetActive(true);
        return hud;
    }
};

TEST(DriveScreen, EveryShownBusButtonMirrorsTheBusAndNoUnheardOneIsShown) {
    ScreenFixture f;
    auto hud = f.root->GetComponentInChildren<Hud>(true);
    ASSERT_TRUE(hud);
    for (Bind bind : {Bind::OpenAllDoors, Bind::OpenDoor1, Bind::OpenDoor2, Bind::OpenDoor3, Bind::OpenDoor4, Bind::IndicatorLeft,
                      Bind::IndicatorRight, Bind::HazardWarning, Bind::WindshieldWiper, Bind::Lights, Bind::GearP, Bind::GearR, Bind::GearD,
                      Bind::GearN, Bind::DriverDoor, Bind::DriverWindow, Bind::WindowBlinds, Bind::Radio}) {
        EXPECT_TRUE(hud->hudToggles[static_cast<size_t>(bind)]) << "no toggle for " << static_cast<int>(bind);
    }
    // Nothing in the game hears the gears or the cockpit's extras yet: their buttons are built and stay hidden.
    for (Bind bind :
         {Bind::GearP, Bind::GearR, Bind::GearD, Bind::GearN, Bind::DriverDoor, Bind::DriverWindow, Bind::WindowBlinds, Bind::Radio}) {
        const auto& toggle = hud->hudToggles[static_cast<size_t>(bind)];
        ASSERT_TRUE(toggle);
        EXPECT_FALSE(toggle->Owner().ActiveInHierarchy()) << static_cast<int>(bind);
    }
    EXPECT_FALSE(hud->Container->ActiveSelf()) << "the HUD hides while there is no bus";
}

// On a 4:3 screen the bus buttons stand two by two over the pedals.
TEST(DriveScreen, EveryBusButtonIsAtLeastTheTouchSizeAndNoneOverlaps) {
    for (glm::ivec2 screen : {glm::ivec2{1920, 1080}, glm::ivec2{1440, 1080}}) {
        SCOPED_TRACE(screen.x);
        ScreenFixture f;
        Engine::UiSystem::Of(f.world).SetScreenSize(screen);
        auto hud = f.ShowHud();
        f.world.Tick(1.0f / 60.0f);
        struct Placed {
            std::string name;
            Engine::Rect rect;
        };
        std::vector<Placed> shown;
        for (const auto& button : f.root->GetComponentsInChildren<OnScreenButton>(true)) {
            auto rect = button->Owner().GetComponent<Engine::RectTransform>();
            ASSERT_TRUE(rect);
            const glm::vec2 size = rect->Size();
            EXPECT_GE(std::min(size.x, size.y), Theme::kTouchTarget) << button->Owner().Name();
            if (button->Owner().ActiveInHierarchy() && button->Owner().Name() != "Interact" && button->Owner().Name() != "Sell") {
                shown.push_back({button->Owner().Name(), rect->ScreenRect()});
            }
        }
        ASSERT_GE(shown.size(), 6u) << "horn, doors, indicators, camera and pause at least";
        ASSERT_GT(shown.front().rect.Size().x, 0.0f) << "laid out";
        // The drawer's buttons share its row; they only show while it is open, over nothing but the scene.
        for (size_t i = 0; i < shown.size(); ++i) {
            for (size_t j = i + 1; j < shown.size(); ++j) {
                const Engine::Rect& a = shown[i].rect;
                const Engine::Rect& b = shown[j].rect;
                bool overlap = a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
                EXPECT_FALSE(overlap) << shown[i].name << " and " << shown[j].name;
            }
        }
    }
}

// From the driver's seat the lower two fifths of a wide screen are the dashboard; the bus buttons stood in a block of
// two rows above the pedals, over the kerb the bus pulls in to. Only the pause and camera buttons stand higher, in
// their corner.
TEST(DriveScreen, TheThumbButtonsStayOverTheDashboardOnWideScreens) {
    for (glm::ivec2 screen : {glm::ivec2{1920, 1080}, glm::ivec2{2560, 1080}}) {
        ScreenFixture f;
        Engine::UiSystem::Of(f.world).SetScreenSize(screen);
        auto hud = f.ShowHud();
        f.world.Tick(1.0f / 60.0f);
        size_t checked = 0;
        for (const auto& button : f.root->GetComponentsInChildren<OnScreenButton>(false)) {
            if (button->Owner().Name() == "MenuPause" || button->Owner().Name() == "NextCamera") {
                continue;
            }
            const Engine::Rect rect = button->Owner().GetComponent<Engine::RectTransform>()->ScreenRect();
            EXPECT_LE(rect.max.y, 0.42f * screen.y) << button->Owner().Name() << " at " << screen.x;
            ++checked;
        }
        EXPECT_GE(checked, 4u) << "horn, doors and both indicators";
    }
}

// From the driver's seat the windscreen ends about two fifths up the screen, and the cabin's own wheel, like the bus
// seen from behind, takes the middle of the bottom edge, some 320 units either side of it. The speed panel keeps to
// the corner left of that, under the windscreen, whichever way the player steers: on the touch wheel it stood over
// the left lane. It stands on the low ways of steering and beside the wheel, never over a control.
TEST(DriveScreen, TheSpeedPanelStaysUnderTheWindscreenAndLeftOfTheCabinsWheelForEveryWayOfSteering) {
    for (glm::ivec2 screen : {glm::ivec2{1920, 1080}, glm::ivec2{1440, 1080}, glm::ivec2{2520, 1080}}) {
        ScreenFixture f(true);
        Engine::UiSystem::Of(f.world).SetScreenSize(screen);
        const float scale = std::min(screen.x / 1920.0f, screen.y / 1080.0f);  // px a canvas unit
        auto hud = f.ShowHud();
        auto rectOf = [&](const char* name) {
            Engine::Ref<Engine::Object> found = f.root->FindDescendant(name);
            EXPECT_TRUE(found) << name;
            return found ? found->GetComponent<Engine::RectTransform>()->ScreenRect() : Engine::Rect{};
        };
        auto settle = [&] {
            for (int i = 0; i < 3; ++i) {
                f.world.Tick(1.0f / 60.0f);  // the layout settles a frame after the controls show or hide
            }
        };
        auto expectInTheCorner = [&](const std::string& what) {
            const Engine::Rect panel = rectOf("SpeedCluster");
            const Engine::Rect lamps = rectOf("Lamps");
            ASSERT_GT(panel.Width(), 0.0f) << what;
            EXPECT_LE(lamps.max.y, 0.42f * screen.y) << what << ": the lamps under the windscreen";
            EXPECT_LE(panel.max.x, screen.x / 2.0f - 320.0f * scale) << what << ": left of the cabin's wheel";
            EXPECT_GE(lamps.min.y, panel.max.y - 0.5f) << what << ": the lamps stand over the panel";
            EXPECT_NEAR((lamps.min.x + lamps.max.x) / 2, (panel.min.x + panel.max.x) / 2, 0.5f) << what;
        };
        // Lights the first `count` status lights, as their bindings do while their functions are on.
        Engine::Ref<Engine::Object> lamps = f.root->FindDescendant("Lamps");
        ASSERT_TRUE(lamps);
        std::vector<Engine::Object*> lights;
        for (size_t i = 0; i < lamps->ChildCount(); ++i) {
            if (lamps->Child(i).Name() != "Tab") {
                lights.push_back(&lamps->Child(i));
            }
        }
        ASSERT_EQ(lights.size(), 8u);
        auto lightUp = [&](size_t count) {
            for (size_t i = 0; i < lights.size(); ++i) {
                lights[i]->Child(0).SetActive(i < count);
            }
        };
        // The lit lights stand on a tab that grows out of the panel's top edge: a lone door light floated over the
        // road, a button with no label.
        auto expectOnTheTab = [&](size_t count, const std::string& what) {
            const Engine::Rect panel = rectOf("SpeedCluster");
            const Engine::Rect tab = rectOf("Tab");
            EXPECT_NEAR(rectOf("Lamps").min.y, panel.max.y, 0.5f) << what << ": the tab stands on the panel's edge";
            for (size_t i = 0; i < count; ++i) {
                const Engine::Rect light = lights[i]->Child(0).FindDescendant("Lit")->GetComponent<Engine::RectTransform>()->ScreenRect();
                EXPECT_TRUE(light.min.x >= tab.min.x - 0.5f && light.max.x <= tab.max.x + 0.5f && light.min.y >= tab.min.y - 0.5f &&
                            light.max.y <= tab.max.y + 0.5f)
                    << what << ", light " << i << " of " << count << " off the tab";
            }
        };
        const std::string at = " at " + std::to_string(screen.x) + "x" + std::to_string(screen.y);
        for (InputMethod method : {InputMethod::GamePad, InputMethod::Touch, InputMethod::Keyboard, InputMethod::GamePad}) {
            f.methods->SetFixedInputMethod(method);
            Taviq::Bindings::BindBase::ForceUpdate(*f.root);
            settle();
            if (method == InputMethod::GamePad) {
                // No steering and no indicator buttons: the panel sits in the corner, on the screen's margins.
                expectInTheCorner("pad" + at);
                EXPECT_FALSE(f.root->FindDescendant("SteeringSlider")->ActiveInHierarchy());
                EXPECT_NEAR(rectOf("SpeedCluster").min.x, Theme::kMargin * scale, 0.5f);
                EXPECT_NEAR(rectOf("SpeedCluster").min.y, Theme::kMargin * scale, 0.5f);
                lightUp(1);
                settle();
                expectOnTheTab(1, "pad" + at);
                lightUp(0);
                settle();
                EXPECT_FALSE(f.root->FindDescendant("Tab")->ActiveSelf()) << "no tab while no light is lit";
                continue;
            }
            // Each way of steering, switched as the HUD switches it when the player changes it in the pause menu.
            const std::vector<const char*> ways = {"SteeringSlider", "SteeringWheel", "SteeringButtons", "SteeringTilt"};
            for (const char* way : ways) {
                for (const char* each : ways) {
                    f.root->FindDescendant(each)->SetActive(std::string_view(each) == way);
                }
                settle();
                const std::string what = way + at;
                expectInTheCorner(what);
                const Engine::Rect steering = rectOf(way);
                const Engine::Rect panel = rectOf("SpeedCluster");
                const Engine::Rect indicator = rectOf("IndicatorLeft");
                const Engine::Rect right = rectOf("IndicatorRight");
                ASSERT_GT(steering.Width(), 0.0f) << what;
                ASSERT_GT(indicator.Width(), 0.0f) << what;
                EXPECT_FALSE(panel.Overlaps(steering)) << what;
                // A pair, the left one on the left, level with each other and apart: the right one had stood alone
                // by the pedals.
                EXPECT_LE(indicator.max.x, right.min.x) << what;
                EXPECT_NEAR(indicator.min.y, right.min.y, 0.5f) << what;
                for (const Engine::Rect& one : {indicator, right}) {
                    EXPECT_FALSE(one.Overlaps(steering)) << what;
                    if (std::string_view(way) == "SteeringWheel") {
                        EXPECT_FALSE(panel.Overlaps(one)) << "the indicators over the wheel" << at;
                        EXPECT_TRUE(one.min.x >= steering.min.x - 0.5f && one.max.x <= steering.max.x + 0.5f) << "over the wheel" << at;
                    } else {
                        // One panel over the steering, the indicators at its left end: a button, the panel and the
                        // slider beside and under each other had piled up in the corner.
                        EXPECT_TRUE(one.min.x >= panel.min.x && one.max.x <= panel.max.x && one.min.y >= panel.min.y &&
                                    one.max.y <= panel.max.y)
                            << "the indicators in the panel, " << what;
                        EXPECT_LE(one.max.x, rectOf("Readout").min.x) << "left of the speed, " << what;
                        EXPECT_NEAR(one.min.y + one.max.y, panel.min.y + panel.max.y, 1.0f) << "level with the panel";
                    }
                }
                if (std::string_view(way) == "SteeringWheel") {
                    EXPECT_GE(panel.min.x, steering.max.x) << "beside the wheel" << at;
                    EXPECT_NEAR(panel.min.y, steering.min.y, 0.5f) << "on the wheel's foot" << at;
                } else {
                    EXPECT_GE(panel.min.y, steering.max.y) << "the panel stands over the " << what;
                    EXPECT_NEAR(panel.min.x, steering.min.x, 0.5f) << "its left edge on the steering's, " << what;
                }
                // One status light lit, five and all eight keep over the panel and clear of the steering and the
                // indicator: beside the wheel five reached over its rim.
                for (size_t count : {1u, 5u, 8u}) {
                    lightUp(count);
                    settle();
                    expectOnTheTab(count, what);
                    for (size_t i = 0; i < count; ++i) {
                        const Engine::Rect light =
                            lights[i]->Child(0).FindDescendant("Lit")->GetComponent<Engine::RectTransform>()->ScreenRect();
                        const std::string which = what + ", light " + std::to_string(i) + " of " + std::to_string(count);
                        EXPECT_GE(light.min.x, panel.min.x) << which;
                        EXPECT_FALSE(light.Overlaps(steering)) << which;
                        EXPECT_FALSE(light.Overlaps(indicator)) << which;
                        EXPECT_FALSE(light.Overlaps(right)) << which;
                        EXPECT_LE(light.max.y, 0.42f * screen.y) << which << ": under the windscreen";
                    }
                }
                lightUp(0);
            }
        }
    }
}

// From the driver's seat the binnacle's arrows show the indicators and the door buttons' lamps the open doors: there
// the panel drops those, and its readout keeps the speed beside the limit in cells no wider than the sign, with a
// smaller number, so that it ends short of the windscreen; from the chase camera all of it shows again at its own size.
// The speed, which the dials under the wheel's rim do not show at a glance, the limit, the hazard lights and the
// indicator buttons stay.
TEST(DriveScreen, FromTheDriversSeatThePanelKeepsSpeedAndLimitSmallerAndDropsWhatTheCabShows) {
    for (glm::ivec2 screen : {glm::ivec2{1920, 1080}, glm::ivec2{1440, 1080}}) {
        ScreenFixture f(true);
        Engine::UiSystem::Of(f.world).SetScreenSize(screen);
        const float scale = std::min(screen.x / 1920.0f, screen.y / 1080.0f);
        f.ShowHud();
        Engine::Object& rig = f.world.PersistentScene().CreateObject("Rig");
        rig.AddChild("Camera").AddComponent<Engine::Camera>([](Engine::Camera& camera) { camera.isMain = true; });
        auto& controller = rig.AddComponent<TaviqVehicleCameraController>();
        std::vector<Engine::Ref<Engine::Object>> hiddenInTheCab;
        std::set<std::string> names;
        for (const auto& binding : f.root->GetComponentsInChildren<BindActive_CameraMode>(true)) {
            if (binding->CameraMode == TaviqVehicleCameraController::Mode::FirstPerson && binding->invert && binding->target) {
                hiddenInTheCab.push_back(binding->target);
                names.insert(binding->target->Name() == "Shown" && binding->target->ChildCount() > 0 ? binding->target->Child(0).Name()
                                                                                                     : binding->target->Name());
            }
        }
        EXPECT_EQ(names, (std::set<std::string>{"door_sliding", "turn_left", "turn_right"}));
        auto width = [&](const char* name) {
            return f.root->FindDescendant(name)->GetComponent<Engine::RectTransform>()->ScreenRect().Width();
        };
        auto numberSize = [&] { return f.root->FindDescendant("Speed")->GetComponent<Engine::Text>()->size; };
        auto seat = [&](bool inTheCab) {
            controller.SetCameraMode(inTheCab ? TaviqVehicleCameraController::Mode::FirstPerson
                                              : TaviqVehicleCameraController::Mode::ThirdPerson);
            for (const auto& target : hiddenInTheCab) {
                target->SetActive(!inTheCab);  // as the camera's bindings do when the view changes
            }
            for (int i = 0; i < 3; ++i) {
                f.world.Tick(1.0f / 60.0f);
            }
        };
        for (InputMethod method : {InputMethod::Touch, InputMethod::GamePad}) {
            const std::string what = (method == InputMethod::Touch ? "by touch at " : "with a pad at ") + std::to_string(screen.x);
            f.methods->SetFixedInputMethod(method);
            Taviq::Bindings::BindBase::ForceUpdate(*f.root);
            seat(false);
            const float chase = width("SpeedCluster"), chaseNumber = numberSize();
            EXPECT_NEAR(width("Readout"), (2 * 144.0f + 2 * Theme::kGrid) * scale, 1.0f) << what << ": the speed beside the limit";
            seat(true);
            EXPECT_NEAR(width("Readout"), (2 * 112.0f + 2 * Theme::kGrid) * scale, 1.0f) << what << ": both, in the sign's width";
            EXPECT_TRUE(f.root->FindDescendant("SpeedReading")->ActiveInHierarchy()) << what;
            EXPECT_LT(numberSize(), chaseNumber) << what;
            EXPECT_LE(width("SpeedCluster"), chase - 2 * (144.0f - 112.0f) * scale + 1.0f) << what;
            EXPECT_TRUE(f.root->FindDescendant("Limit")->ActiveInHierarchy()) << what;
            EXPECT_EQ(f.root->FindDescendant("IndicatorLeft")->ActiveInHierarchy(), method == InputMethod::Touch) << what;
            seat(false);
            EXPECT_NEAR(width("SpeedCluster"), chase, 1.0f) << what << ": from the chase camera again";
            EXPECT_EQ(numberSize(), chaseNumber) << what;
        }
    }
}

// The sign under the speed is a picture for each limit; a limit that a road has and no picture shows would put the
// nearest other sign there, telling the player a wrong limit.
TEST(DriveScreen, TheSpeedSignShowsEveryLimitOfTheTownsRoadsWithItsOwnPicture) {
    const std::filesystem::path data(KELVOR_DATA_DIR);
    // NOLINTNEXTLINE(performance-unnecessary-copy-initialization): a copy, for SetDataFolder replaces what it refers to
    const std::filesystem::path before = Engine::Assets::DataFolder();
    Engine::Assets::SetDataFolder(data);
    const ERINetwork network = ERISerialization::LoadNetwork(data / "eri_network.json");
    std::set<int> limits{static_cast<int>(std::lround(Vehicle::DefaultStreetSpeedLimit * 3.6f))};
    for (const auto& road : network.roads) {
        limits.insert(road.speedLimitKPH);
    }
    ScreenFixture f;
    auto sign = f.root->GetComponentInChildren<BindImage_HUD_SpeedLimit>(true);
    ASSERT_TRUE(sign);
    std::vector<float> shown;
    for (const auto& entry : sign->speedLimitDefinitions) {
        shown.push_back(entry.SpeedLimitKPH);
    }
    ASSERT_FALSE(shown.empty()) << "no sign picture was found";
    for (int kph : limits) {
        const auto& chosen =
            sign->speedLimitDefinitions[static_cast<size_t>(BindImage_HUD_SpeedLimit::ChooseSign(shown, static_cast<float>(kph)))];
        EXPECT_EQ(chosen.SpeedLimitKPH, static_cast<float>(kph)) << "a " << kph << " km/h road";
        EXPECT_EQ(chosen.Sprite.name, "speed_limit_" + std::to_string(kph));
    }
    Engine::Assets::SetDataFolder(before);
}

TEST(DriveScreen, TheRadialMenuIsClosedAndControlledFromOutsideItself) {
    ScreenFixture f;
    auto menu = f.root->GetComponentInChildren<RadialMenu>(true);
    ASSERT_TRUE(menu);
    EXPECT_FALSE(menu->IsOpen());
    auto control = f.root->GetComponentInChildren<RadialMenuControl>(true);
    auto drag = f.root->GetComponentInChildren<RadialMenuDragControl>(true);
    ASSERT_TRUE(control);
    ASSERT_TRUE(drag);
    EXPECT_NE(&control->Owner(), &menu->Owner());
    EXPECT_NE(&drag->Owner(), &menu->Owner());
    EXPECT_TRUE(menu->blueprint4Options != nullptr && menu->blueprint8Options != nullptr && menu->blueprintSubmenu != nullptr);
}

// A pad opens the menu in the middle of the screen's width, and the doors' submenu of a four-door bus, fanned out
// straight up, stays under the stop strip and on the screen: at 16:9 it covered the strip's dots, and at 4:3 and
// 21:9 the menu stood off the middle.
TEST(DriveScreen, ThePadsRadialMenuAndItsDoorsKeepClearOfTheTopBarOnEveryScreen) {
    for (glm::ivec2 screen : {glm::ivec2{1920, 1080}, glm::ivec2{1440, 1080}, glm::ivec2{2520, 1080}}) {
        ScreenFixture f;
        Engine::UiSystem::Of(f.world).SetScreenSize(screen);
        auto hud = f.ShowHud();
        auto config = std::make_shared<RadialMenuConfig>();
        for (int i = 0; i < 8; ++i) {
            if (i == 2) {
                auto doors = config->AddOptionWithSubmenu("Doors", "IconDoor");
                config->AddOptionToSubmenu(doors, "All", "IconDoorAll", [] {});
                for (int door = 1; door <= 4; ++door) {
                    config->AddOptionToSubmenu(doors, "Door", "IconDoor0" + std::to_string(door), [] {});
                }
            } else {
                config->AddOption("Option", "IconHorn", [] {});
            }
        }
        auto menu = f.root->GetComponentInChildren<RadialMenu>(true);
        auto control = f.root->GetComponentInChildren<RadialMenuControl>(true);
        menu->SetConfig(config);
        f.world.Tick(1.0f / 60.0f);  // laid out for the new screen
        f.world.Tick(1.0f / 60.0f);  // and the spot follows it
        menu->Show(RadialMenu::OpenContext::Input, control->screenPos, false);
        menu->AngleSelect(RadialMenu::OpenContext::Input, 90.0f, true);   // the stick up, onto the doors
        menu->AngleSelect(RadialMenu::OpenContext::Input, 90.0f, false);  // and back: their submenu opens
        f.world.Tick(1.0f / 60.0f);
        ASSERT_EQ(menu->Submenu().size(), 5u) << screen.x;
        menu->AngleSelect(RadialMenu::OpenContext::Input, 90.0f, true);  // the middle door highlighted
        f.world.Tick(1.0f / 60.0f);
        auto rectOf = [](const Engine::Object& o) { return o.GetComponent<Engine::RectTransform>()->ScreenRect(); };
        const Engine::Rect strip = rectOf(*f.root->FindDescendant("StopStrip"));
        const Engine::Rect disc = rectOf(*menu->Owner().FindChild("Disc"));
        EXPECT_NEAR((disc.min.x + disc.max.x) / 2, screen.x / 2.0f, 1.0f) << screen.x;
        EXPECT_LT(disc.max.y, strip.min.y) << screen.x;
        for (const auto& option : menu->Submenu()) {
            for (const char* part : {"Button", "Selected"}) {
                const Engine::Rect r = rectOf(*option->Owner().FindChild(part));
                EXPECT_LT(r.max.y, strip.min.y) << screen.x << " " << part;
                EXPECT_GE(r.min.x, 0.0f);
                EXPECT_LE(r.max.x, float(screen.x));
            }
        }
    }
}

TEST(DriveScreen, TheSplashSeenFromBehindTheBusIsASmallViewAtTheSideOverNoControl) {
    ScreenFixture f;
    auto hud = f.ShowHud();
    auto splash = f.root->GetComponentInChildren<DriveEventHandlers::BugSplashControllerData>(true);
    ASSERT_TRUE(splash);
    EXPECT_FALSE(splash->Owner().ActiveSelf()) << "hidden until the insect hits";
    ASSERT_TRUE(splash->Material()) << "the handler can play it";
    splash->Owner().SetActive(true);
    for (int i = 0; i < 3; ++i) {
        f.world.Tick(1.0f / 60.0f);
    }
    const Engine::Rect screen = f.root->FindDescendant("DriveScreen")->GetComponent<Engine::RectTransform>()->ScreenRect();
    const Engine::Rect view = splash->Owner().GetComponent<Engine::RectTransform>()->ScreenRect();
    ASSERT_GT(view.Width(), 0.0f);
    // A picture over the middle of the chase view hid the road and showed a blob in the sky.
    EXPECT_LT(view.Width() * view.Height(), 0.05f * screen.Width() * screen.Height());
    EXPECT_LT(view.max.x, screen.min.x + 0.25f * screen.Width()) << "at the side";
    for (const char* name : {"Notices", "Satisfaction", "SpeedCluster", "Subtitle"}) {
        const Engine::Rect other = f.root->FindDescendant(name)->GetComponent<Engine::RectTransform>()->ScreenRect();
        EXPECT_FALSE(view.Overlaps(other)) << name << " from " << other.min.x << "," << other.min.y << " to " << other.max.x << ","
                                           << other.max.y << " over " << view.min.x << "," << view.min.y;
    }
    for (const auto& button : f.root->GetComponentsInChildren<OnScreenButton>(false)) {
        const Engine::Rect other = button->Owner().GetComponent<Engine::RectTransform>()->ScreenRect();
        EXPECT_FALSE(view.Overlaps(other)) << button->Owner().Name() << " from " << other.min.y << " to " << other.max.y << " over "
                                           << view.min.y << " to " << view.max.y;
    }
}

// Each change of the passengers' mood shows its way on its mark's face: every mark smiled, a loss as a gain.
TEST(DriveScreen, AMoodChangesMarkSmilesAtAGainFrownsAtALossAndStaysStraightAtACost) {
    ScreenFixture f(true);
    Taviq::Bindings::IstantiatorProxy::Install(std::make_unique<Taviq::Bindings::Instantiator>());  // as start-up does
    auto hud = f.ShowHud();
    auto& satisfaction = f.world.PersistentScene().CreateObject("DrivingSatisfaction").AddComponent<DrivingSatisfactionGameplay>();
    Taviq::Bindings::BindBase::SetExternal(satisfaction);
    struct Case {
        DriveEvent event;
        bool success;
        float change;
        const char* face;
    };
    const Case cases[] = {
        {DriveEvent::None, false, 3.0f, "sentiment_satisfied"},
        {DriveEvent::None, false, -3.0f, "sentiment_dissatisfied"},
        {DriveEvent::PassengerAsleep, true, -2.0f, "sentiment_neutral"},  // woken at a cost
        {DriveEvent::PassengerAsleep, false, -2.0f, "sentiment_dissatisfied"},
    };
    for (const Case& c : cases) {
        satisfaction.ResetSatisfaction();
        satisfaction.OnDriveEvent(c.event, c.success, c.change);
        for (int i = 0; i < 3; ++i) {
            f.world.Tick(1.0f / 60.0f);
        }
        const std::string what = std::to_string(c.change) + (c.success ? " for a success" : "");
        Engine::Ref<Engine::Object> face = f.root->FindDescendant("MoodFace");
        ASSERT_TRUE(face && face->ActiveInHierarchy()) << what;
        auto image = face->GetComponent<Engine::UiImage>();
        ASSERT_TRUE(image && image->ActiveSprite().IsValid()) << what;
        EXPECT_EQ(image->ActiveSprite().name, c.face) << what;
    }
}

// Yelka's hints stand in the corner of the passengers' mood, which moves under them. A new hint stood for its first
// frame at the size it was built with, most of the screen's height, and the mood's changes dropped under the speed
// panel and off the screen's foot; under a tall hint the column ran down onto the controls.
TEST(DriveScreen, UnderAGuidesHintTheMoodKeepsItsFootAndShowsWholeChangesOnly) {
    ScreenFixture f(true);
    Taviq::Bindings::IstantiatorProxy::Install(std::make_unique<Taviq::Bindings::Instantiator>());
    auto hud = f.ShowHud();
    auto& satisfaction = f.world.PersistentScene().CreateObject("DrivingSatisfaction").AddComponent<DrivingSatisfactionGameplay>();
    Taviq::Bindings::BindBase::SetExternal(satisfaction);
    f.root->GetComponentInChildren<DriveEventHandlers::BugSplashControllerData>(true)->Owner().SetActive(true);
    for (float change : {2.0f, -3.0f, 1.0f, 2.0f}) {
        satisfaction.OnDriveEvent(DriveEvent::None, false, change);
    }
    auto settle = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            f.world.Tick(1.0f / 60.0f);
        }
    };
    settle(3);
    Engine::Ref<Engine::Object> column = f.root->FindDescendant("Satisfaction");
    auto rectOf = [](const Engine::Object& o) { return o.GetComponent<Engine::RectTransform>()->ScreenRect(); };
    auto shownChanges = [&] {
        size_t whole = 0;
        const Engine::Rect area = rectOf(*column);
        for (size_t i = 0; i < column->ChildCount(); ++i) {
            const Engine::Object& entry = column->Child(i);
            if (Engine::CanvasGroup::AlphaOf(entry) > 0.0f) {
                const Engine::Rect r = rectOf(entry);
                EXPECT_GE(r.min.y, area.min.y - 0.5f) << "change " << i << " runs over the column's foot";
                EXPECT_LE(r.max.y, area.max.y + 0.5f) << "change " << i;
                ++whole;
            }
        }
        return whole;
    };
    ASSERT_EQ(column->ChildCount(), 4u);
    EXPECT_EQ(shownChanges(), 4u) << "room for all four";
    const Engine::Rect home = rectOf(*column);
    for (const char* below : {"SpeedCluster", "IndicatorLeft", "BugSplash"}) {
        EXPECT_GE(home.min.y, rectOf(*f.root->FindDescendant(below)).max.y) << below;
    }

    // A hint as the guide's layer makes one: built a screen tall, laid out to its content's height.
    Engine::Object& overlay = f.world.PersistentScene().CreateObject("TutorialOverlay");
    overlay.AddComponent<Engine::Canvas>().sortingOrder = 450;
    overlay.AddComponent<Engine::RectTransform>().Stretch();
    Engine::Object& hint = overlay.AddChild("Hint", false);
    hint.AddComponent<Engine::RectTransform>().Place({0.0f, 1.0f}, {704.0f, 1000.0f}, {Theme::kMargin, -200.0f});
    hint.AddComponent<Engine::LayoutElement>().preferredSize = {704.0f, 240.0f};
    hint.AddComponent<Engine::SizeFitter>().vertical = Engine::SizeFitter::Fit::Preferred;
    hint.AddComponent<Content::GuideBanner>();
    hint.SetActive(true);
    const float scale = 1.0f;  // px a canvas unit on the fixture's 1920 x 1080
    for (int frame = 0; frame < 3; ++frame) {
        settle(1);
        const Engine::Rect banner = rectOf(hint);
        const Engine::Rect now = rectOf(*column);
        ASSERT_NEAR(banner.Height(), 240.0f * scale, 0.5f) << "frame " << frame;
        EXPECT_NEAR(now.max.y, banner.min.y - 16.0f * scale, 0.5f) << "just under the hint in frame " << frame;
        EXPECT_NEAR(now.min.y, home.min.y, 0.5f) << "its foot stays in frame " << frame;
    }
    const size_t under = shownChanges();
    EXPECT_GE(under, 1u) << "the newest change still shows";
    EXPECT_LT(under, 4u) << "the rest wait for room";

    hint.SetActive(false);
    settle(3);
    EXPECT_NEAR(rectOf(*column).max.y, home.max.y, 0.5f);
    EXPECT_EQ(shownChanges(), 4u);
}

// A passenger's line names who speaks it and stands beside the top bar, over the cabin's roof from the driver's seat:
// under the stop strip, in the middle, it covered the far end of the road. At every shape of screen it keeps clear of
// the bar, the strip, both side columns and the splash's view.
TEST(DriveScreen, APassengersLineNamesItsSpeakerBesideTheTopBarAndOverNothingElse) {
    struct Speaking final : Taviq::Bindings::IUISoundPlayer {
        void Play(Taviq::Bindings::UISoundEvent) override {}
        void Play(std::string_view) override {}
        void PlayVoiceOver(std::string_view) override {}
        void StopVoiceOver(std::string_view) override {}
        [[nodiscard]] std::optional<std::string> CurrentlyPlayingBark() const override { return line; }
        std::optional<std::string> line;
    } player;
    for (glm::ivec2 screen : {glm::ivec2{1920, 1080}, glm::ivec2{1440, 1080}, glm::ivec2{2520, 1080}}) {
        player.line.reset();
        Taviq::Bindings::UISoundPlayerProxy::Install(&player);  // each fixture's end resets it
        ScreenFixture f;
        Engine::UiSystem::Of(f.world).SetScreenSize(screen);
        auto hud = f.ShowHud();
        f.root->GetComponentInChildren<DriveEventHandlers::BugSplashControllerData>(true)->Owner().SetActive(true);
        auto shown = [&] {
            std::vector<std::string> texts;
            for (const auto& text : f.root->FindDescendant("Subtitle")->GetComponentsInChildren<Engine::Text>(false))
                if (!text->text.empty())
                    texts.push_back(text->text);
            return texts;
        };
        f.world.Tick(1.0f / 60.0f);
        EXPECT_TRUE(shown().empty()) << "nobody speaks yet";
        // The longest line there is, in German; with no string tables the key is what shows.
        player.line = "Sie sind an meiner Haltestelle vorbeigefahren!";
        for (int i = 0; i < 3; ++i)
            f.world.Tick(1.0f / 60.0f);
        const std::vector<std::string> texts = shown();
        ASSERT_EQ(texts.size(), 2u) << "who speaks, and what they say";
        EXPECT_NE(texts[0], texts[1]);
        auto rectOf = [&](const char* name) { return f.root->FindDescendant(name)->GetComponent<Engine::RectTransform>()->ScreenRect(); };
        const Engine::Rect subtitle = rectOf("Subtitle");
        ASSERT_GT(subtitle.Width(), 0.0f);
        EXPECT_GE(subtitle.min.x, rectOf("TopBar").max.x) << "beside the top bar at " << screen.x;
        EXPECT_LE(subtitle.max.x, float(screen.x)) << screen.x;
        for (const char* name : {"TopBar", "StopStrip", "Notices", "Satisfaction", "BugSplash"}) {
            EXPECT_FALSE(subtitle.Overlaps(rectOf(name))) << name << " at " << screen.x;
        }
    }
    Taviq::Bindings::UISoundPlayerProxy::Install(nullptr);
}

// From the driver's seat the notices and the mood leave the corners where the cab's mirrors stand: the notices go to
// the left under the driver's mirror, the mood's newest change to the top right corner beside the top bar, and
// behind the bus again every panel is back in its own place, also after a guide's hint has come and gone.
TEST(DriveScreen, FromTheDriversSeatTheNoticesAndTheMoodMoveAndComeBackBehindTheBus) {
    ScreenFixture f;
    f.ShowHud();
    Engine::Object& rig = f.world.PersistentScene().CreateObject("Rig");
    rig.AddChild("Camera").AddComponent<Engine::Camera>([](Engine::Camera& camera) { camera.isMain = true; });
    auto& controller = rig.AddComponent<TaviqVehicleCameraController>();
    Engine::Object& overlay = f.world.PersistentScene().CreateObject("TutorialOverlay");
    overlay.AddComponent<Engine::Canvas>().sortingOrder = 450;
    overlay.AddComponent<Engine::RectTransform>().Stretch();
    Engine::Object& hint = overlay.AddChild("Hint", false);
    hint.AddComponent<Engine::RectTransform>().Place({0.5f, 1.0f}, {1800.0f, 240.0f}, {0.0f, -Theme::kMargin});
    hint.AddComponent<Content::GuideBanner>();
    auto rectOf = [&](const char* name) { return f.root->FindDescendant(name)->GetComponent<Engine::RectTransform>()->ScreenRect(); };
    auto settle = [&] {
        for (int i = 0; i < 3; ++i)
            f.world.Tick(1.0f / 60.0f);
    };
    for (glm::ivec2 screen : {glm::ivec2{1920, 1080}, glm::ivec2{1440, 1080}, glm::ivec2{2520, 1080}}) {
        Engine::UiSystem::Of(f.world).SetScreenSize(screen);
        controller.SetCameraMode(TaviqVehicleCameraController::Mode::ThirdPerson);
        settle();
        const Engine::Rect notices = rectOf("Notices"), mood = rectOf("Satisfaction"), words = rectOf("Subtitle");
        controller.SetCameraMode(TaviqVehicleCameraController::Mode::FirstPerson);
        settle();
        const auto middle = glm::vec2(screen) / 2.0f;
        EXPECT_LT(rectOf("Notices").max.x, middle.x) << "the notices at the left at " << screen.x;
        EXPECT_LE(rectOf("Notices").max.y, middle.y + 0.5f) << "under the driver's mirror at " << screen.x;
        EXPECT_GE(rectOf("Satisfaction").min.y, rectOf("TopBar").min.y - 0.5f) << "the mood beside the top bar at " << screen.x;
        EXPECT_GT(rectOf("Satisfaction").min.x, middle.x) << screen.x;
        EXPECT_LE(rectOf("Subtitle").max.y, rectOf("Satisfaction").min.y) << "the words under the mood at " << screen.x;
        // A guide's hint across the top comes and goes while the drive is seen from the seat.
        const Engine::Rect cabMood = rectOf("Satisfaction"), cabWords = rectOf("Subtitle");
        hint.SetActive(true);
        settle();
        hint.SetActive(false);
        settle();
        for (const auto& [name, cab] : {std::pair{"Satisfaction", cabMood}, std::pair{"Subtitle", cabWords}}) {
            EXPECT_NEAR(rectOf(name).min.x, cab.min.x, 0.5f) << name << " back in the cab's place after the hint at " << screen.x;
            EXPECT_NEAR(rectOf(name).max.y, cab.max.y, 0.5f) << name << " back in the cab's place after the hint at " << screen.x;
        }
        controller.SetCameraMode(TaviqVehicleCameraController::Mode::ThirdPerson);
        settle();
        for (const auto& [name, own] : {std::pair{"Notices", notices}, std::pair{"Satisfaction", mood}, std::pair{"Subtitle", words}}) {
            const Engine::Rect now = rectOf(name);
            EXPECT_NEAR(now.min.x, own.min.x, 0.5f) << name << " at " << screen.x;
            EXPECT_NEAR(now.max.y, own.max.y, 0.5f) << name << " at " << screen.x;
            EXPECT_NEAR(now.Height(), own.Height(), 0.5f) << name << " at " << screen.x;
        }
    }
}

}  // namespace
