#include "content/services/DebugServices.h"

#include "content/Theme.h"
#include "content/Ui.h"
#include "debug/DebugManager.h"
#include "debug/PerformanceOverlay.h"
#include "engine/assets/Assets.h"
#include "engine/scene/Object.h"
#include "engine/text/Json.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"

namespace Taviq::Kelvor::Content {
namespace {

constexpr int kDebugCanvasOrder = 2000;  ///< above the loading screen: the readout also measures loading
constexpr const char* kSettingsFile = "catalogues/DebugManager.json";

Engine::Ref<Engine::Text> TextIn(Engine::Object& object) { return object.GetComponentInChildren<Engine::Text>(true); }

/// The frame rate and memory, small in the top left corner, above the menus' header and beside the drive's.
void BuildOverlay(Engine::Object& root) {
    Engine::Object& overlay = root.AddChild("PerformanceOverlay", false);
    overlay.AddComponent<Engine::Canvas>().sortingOrder = kDebugCanvasOrder;
    constexpr BoxStyle kReadout{Shape::Pill, Theme::Hex(0x101B2D, 0.8f), {0, 0, 0, 0}, 0};
    constexpr LabelStyle kReading{22.0f, Engine::FontWeight::Medium, Theme::kTextMuted, Engine::Alignment::Centre};
    Engine::Object& panel = Ui::Panel(kReadout, {Ui::Label(kReading, "").Name("Reading").Fill()})
                                .Name("Readout")
                                .At({0.0f, 1.0f}, {340.0f, 30.0f}, {Theme::kGrid, -1.0f})
                                .Build(overlay);
    overlay.AddComponent<PerformanceOverlay>().label = TextIn(panel);
}

/// The latest errors along the bottom left, in the loss colour, only while there are any.
void BuildConsole(Engine::Object& root, DebugManager& manager) {
    Engine::Object& console = root.AddChild("DeveloperConsole", false);
    console.AddComponent<Engine::Canvas>().sortingOrder = kDebugCanvasOrder;
    constexpr LabelStyle kErrorText{24.0f, Engine::FontWeight::Medium, Theme::kLoss, Engine::Alignment::TopLeft};
    Engine::Object& panel = Ui::Panel(Theme::Panel, {Ui::Label(kErrorText, "").Name("Errors").Fill(2.0f * Theme::kGrid)})
                                .Name("Log")
                                .At({0.0f, 0.0f}, {1100.0f, 180.0f}, {Theme::kGrid, Theme::kGrid})
                                .Build(console);
    auto& view = console.AddComponent<DeveloperConsole>();
    view.label = TextIn(panel);
    view.panel = Engine::Ref<Engine::Object>(panel);
    view.manager = Engine::Ref<DebugManager>(manager);
}

}  // namespace

void RegisterDebugServices() {
    Engine::Assets::RegisterTemplate("DebugManager", [](Engine::Object& root) {
        root.SetName("DebugManager");
        auto& manager = root.AddComponent<DebugManager>();
        // A missing or broken file is one error naming it; the manager then keeps its defaults.
        if (auto settings = Engine::Json::ReadFile<DebugManagerSettings>(Engine::Assets::DataFolder() / kSettingsFile, kSettingsFile)) {
            manager.Configure(*settings);
        }
        BuildOverlay(root);
        BuildConsole(root, manager);
    });
}

}  // namespace Taviq::Kelvor::Content
