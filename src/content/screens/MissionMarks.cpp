/*
 * Builds the strip of mission marks for a route entry and for a bus card through one shared
 * function, `Marks`, which is given a list binding and the template of a single mark. Each
 * template is a coloured disc whose binding picks the colour by mission state. Nodes are described
 * first; links between a strip's parts are made in `After`, once the objects exist.
 */
#include "content/screens/MissionMarks.h"

#include <memory>

#include "content/Theme.h"
#include "content/screens/ScreenParts.h"
#include "engine/core/Global.h"
#include "ui/bindings/MissionMarkerBindings.h"

namespace Taviq::Kelvor::Content {
namespace {

constexpr float kMarkSize = 34.0f;
constexpr float kGlyphSize = 28.0f;  ///< the least at which an icon shows at a readable size, as a caption's text
constexpr BoxStyle kMarks{Shape::None, {}, {0, 0, 0, 0}, 2.0f, 0.0f, Engine::Alignment::Centre};

// The generic state comes first in the selection colour, then each specific state in the action
// colour: a route mark gets three entries, a bus mark two.
template <class State>
std::vector<MissionStateColorEntry<State>> Colours(State generic, std::initializer_list<State> specific) {
    std::vector<MissionStateColorEntry<State>> entries{{generic, Theme::kSelection}};
    for (State state : specific) {
        entries.push_back({state, Theme::kAction});
    }
    return entries;
}

/// A glyph on a disc of the mark's colour, as the map marks missions.
Ui::Node Disc(const char* glyph) {
    // The glyph is centred, so 28 in a disc of 34 leaves 3 units on each side.
    return Ui::Panel({Shape::Disc, Theme::kText, {}, 0.0f},
                     {Ui::Icon(glyph, kGlyphSize, Theme::kPanel).At({0.5f, 0.5f}, {kGlyphSize, kGlyphSize})})
        .Width(kMarkSize)
        .Height(kMarkSize);
}

Ui::Node RouteMark(const char* glyph) {
    return Disc(glyph).With<BindColor_RouteMissionState>([](BindColor_RouteMissionState& colour) {
        colour.entries = Colours(RouteMissionState::OnGenericMission,
                                 {RouteMissionState::OnSpecificBusStopMission, RouteMissionState::OnSpecificMission});
    });
}

// Both marks are built under opposite conditions, so one shows at a time: the pin for a mission at
// a stop, the star otherwise.
Ui::Node RouteMarkNode() {
    auto atStop = [](BindActive_RouteMissionState& shown) { shown.targetState = RouteMissionState::OnSpecificBusStopMission; };
    return Ui::Row(kMarks, Ui::ShownBy<BindActive_RouteMissionState>(RouteMark("location_on"), atStop),
                   Ui::ShownBy<BindActive_RouteMissionState>(RouteMark("star"), [atStop](BindActive_RouteMissionState& shown) {
                       atStop(shown);
                       shown.invert = true;
                   }));
}

Ui::Node BusMarkNode() {
    return Disc("star").With<BindColor_BusMissionState>([](BindColor_BusMissionState& colour) {
        colour.entries = Colours(BusMissionState::OnGenericMission, {BusMissionState::OnSpecificMission});
    });
}

// Owns both templates; the lists hold only raw pointers to them, so these must outlive every
// strip.
struct Templates {
    std::shared_ptr<const Engine::Template> route = EntryTemplate("RouteMissionMark", RouteMarkNode);
    std::shared_ptr<const Engine::Template> bus = EntryTemplate("BusMissionMark", BusMarkNode);
};
Engine::Global<Templates> templates;

/// The list of marks, and beside it the count of a folded list, which finds the list's view state on its box.
template <class List>
Ui::Node Marks(const Engine::Template* mark, std::function<void(List&)> init) {
    Ui::Node count = Ui::ShownBy<BindActive_MissionListUIState_Collapsed>(
        Ui::Badge("", Theme::kAction).Name("MissionCount").After([](Engine::Object& o) {
            // The badge's label is a child object, reachable only after the build.
            if (auto text = o.FindChild("Text")) {
                text->AddComponent<BindText_MissionListUIState_Count>();
            }
        }));
    Ui::Node list = Ui::Row(kMarks, std::vector<Ui::Node>{}).Name("Marks").With<List>([mark, init](List& marks) {
        marks.prefab = mark;
        // Routes pass an empty function, and calling that would throw.
        if (init) {
            init(marks);
        }
    });
    return Ui::Row(kMarks, std::move(list), Ui::Row(kMarks, std::move(count)).Name("MissionListState"))
        .Name("MissionMarks")
        .After([](Engine::Object& o) {
            // Found by the names given above: renaming "Marks" in one place skips the link without
            // an error.
            Engine::Ref<Engine::Object> marks = o.FindChild("Marks");
            if (auto list = marks ? marks->GetComponent<List>() : Engine::Ref<List>()) {
                list->missionUIStateContainer = o.FindChild("MissionListState");
            }
        });
}

}  // namespace

Ui::Node RouteMissionMarks() { return Marks<BindList_Route_Missions>(templates->route.get(), {}); }

// The mission type goes in through `init`, since `Marks` touches only members that both list
// bindings have.
Ui::Node BusMissionMarks() {
    return Marks<BindList_Bus_Missions>(templates->bus.get(),
                                        [](BindList_Bus_Missions& list) { list.busMissionType = BusMissionType::Purchase; });
}

}  // namespace Taviq::Kelvor::Content
