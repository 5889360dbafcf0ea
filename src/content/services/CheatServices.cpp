/*
 * Registers the "CheatSystem" template, which builds a panel of tabs and pages down the left of
 * the screen. Building first makes the widget templates, then hands them to the CheatSystem, then
 * builds the panel and gives the system its tab and page containers. The widget templates are
 * shared by every panel built, while the objects of the panel belong to the root being built.
 */
#include "content/services/CheatServices.h"

#include <functional>
#include <memory>
#include <string>

#include "content/Theme.h"
#include "content/Ui.h"
#include "debug/CheatGameWorld.h"
#include "debug/CheatMenus.h"
#include "debug/CheatSystem.h"
#include "engine/assets/Assets.h"
#include "engine/assets/Template.h"
#include "engine/core/Global.h"
#include "engine/scene/Object.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ToggleGroup.h"

namespace Taviq::Kelvor::Content {
namespace {

constexpr int kCheatCanvasOrder = 900;  ///< above the popups, below the loading screen
constexpr float kPanelWidth = 760.0f;

struct CheatLook {
    std::shared_ptr<const Engine::Template> title, button, toggle, toggleGroup, inputField;
};
// Owns the widget templates. A CheatSystem gets only raw pointers to them, so they must not be
// replaced or released while one still uses them.
Engine::Global<CheatLook> cheatLook;

/// A widget of a menu's page: a row of the page's column, as tall as its content.
std::shared_ptr<const Engine::Template> Blueprint(const char* name, std::function<Ui::Node()> node) {
    // The function runs anew on each build, so each copy gets its own node tree. The name is
    // captured as a bare pointer, not copied, so it must outlive the template; the callers here
    // pass string literals.
    return std::make_shared<const Engine::Template>(name, [name, node = std::move(node)](Engine::Object& root) {
        root.SetName(name);
        root.AddComponent<Engine::RectTransform>();
        root.AddComponent<Engine::VerticalLayout>();
        node().Build(root);
    });
}

void MakeBlueprints() {
    // The title stands for the whole set: once it is there, later builds return at once and
    // pointers already handed out stay valid.
    if (cheatLook->title) {
        return;
    }
    cheatLook->title = Blueprint("CheatTitle", [] { return Ui::Label(Theme::Heading); });
    cheatLook->button = Blueprint("CheatButton", [] { return Ui::Button(""); });
    cheatLook->toggle = Blueprint("CheatToggle", [] { return Ui::Toggle(""); });
    // The choices of an enumeration: its title, then one switch for each name, of which one is on.
    cheatLook->toggleGroup = Blueprint(
        "CheatChoice", [] { return Ui::Column(Theme::ListEntry, Ui::Label(Theme::Caption).Name("Title")).With<Engine::ToggleGroup>(); });
    cheatLook->inputField =
        Blueprint("CheatInput", [] { return Ui::Row(Theme::FactRow, Ui::Label(Theme::Body).Name("Title"), Ui::TextField("").Grow()); });
}

/// One page of the panel: a scrolling column that is the menu's own object, where its widgets are built.
template <class Menu>
Ui::Node Page(std::string name, bool shown) {
    Ui::Node page = Ui::ScrollList({}).Name(std::move(name)).After([shown](Engine::Object& o) {
        // The menu goes on the list's "Content" child, not on the list itself, and is added before
        // the page is shown or hidden. Of the six pages only "GameWorld" starts shown.
        if (auto content = o.FindChild("Content")) {
            content->AddComponent<Menu>();
        }
        o.SetActive(shown);
    });
    return page;
}

void BuildCheatSystem(Engine::Object& root) {
    root.SetName("CheatSystem");
    MakeBlueprints();
    auto& system = root.AddComponent<CheatSystem>();
    system.BlueprintTitle = cheatLook->title.get();
    system.BlueprintButton = cheatLook->button.get();
    system.BlueprintToggle = cheatLook->toggle.get();
    system.BlueprintToggleGroup = cheatLook->toggleGroup.get();
    system.BlueprintInputField = cheatLook->inputField.get();

    Engine::Object& panel = root.AddChild("CheatPanel");
    panel.AddComponent<Engine::Canvas>().sortingOrder = kCheatCanvasOrder;
    panel.AddComponent<Engine::CanvasGroup>();  // what "Toggle UI" fades
    // The system's root is the panel child, not the object that carries the CheatSystem, so
    // switching the panel off leaves the system's own object active.
    system.root = Engine::Ref<Engine::Object>(panel);
    Engine::Object& column =
        Ui::Column(Theme::Panel, Ui::Label(Theme::Title, "Cheats"), Ui::Row(Theme::Bar, {}).Name("Tabs"),
                   Ui::Column(Theme::Stack, {Page<CheatGameWorld>("GameWorld", true), Page<CheatDriveEvent>("DriveEvent", false),
                                             Page<CheatCompany>("Company", false), Page<CheatFSR>("Graphics", false),
                                             Page<CheatDebug>("DebugVisuals", false), Page<AdCheats>("Ad", false)})
                       .Name("Pages")
                       .Grow())
            .Build(panel);
    // Down the left edge, over the whole height.
    auto rect = column.GetComponent<Engine::RectTransform>();
    // Both anchors lie on the left edge, one at the bottom and one at the top, so the height
    // follows the canvas. The offsets then run from 0 to 760 across, which makes the column 760
    // wide with no margin.
    rect->SetAnchors({0.0f, 0.0f}, {0.0f, 1.0f});
    rect->SetPivot({0.0f, 0.5f});
    rect->SetOffsets({0.0f, 0.0f}, {kPanelWidth, 0.0f});
    // Found by the names given in the tree above, so this has to follow Build and the names must
    // match.
    system.ContainerTab = column.FindChild("Tabs");
    system.ContainerPage = column.FindChild("Pages");
}

}  // namespace

void RegisterCheatServices() { Engine::Assets::RegisterTemplate("CheatSystem", BuildCheatSystem); }

}  // namespace Taviq::Kelvor::Content
