#include <gtest/gtest.h>

#include "engine/core/Global.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "ui/widgets/ScreenWidgets.h"

namespace {

using namespace Taviq::Kelvor;

// A map marker: its pin lifts it over the dots round it, its name over the pins. The pin changes while the name shows
// (a stop that opens), and whichever hides first, the marker keeps the order of what still shows.
TEST(RaiseCanvas, TheMarkerKeepsTheHighestOrderOfWhatStillShows) {
    Engine::World world;
    Engine::Object& marker = world.PersistentScene().CreateObject("Marker");
    marker.AddComponent<Engine::RectTransform>();
    auto& canvas = marker.AddComponent<Engine::Canvas>();
    canvas.mode = Engine::Canvas::Mode::World;
    canvas.sortingOrder = 1;
    Engine::Object& pin = marker.AddChild("Pin", false);
    pin.AddComponent<RaiseCanvasWhileShown>().raisedOrder = 5;
    Engine::Object& name = marker.AddChild("Name", false);
    name.AddComponent<RaiseCanvasWhileShown>().raisedOrder = 10;

    pin.SetActive(true);
    EXPECT_EQ(canvas.sortingOrder, 5);
    name.SetActive(true);
    EXPECT_EQ(canvas.sortingOrder, 10);
    pin.SetActive(false);
    EXPECT_EQ(canvas.sortingOrder, 10) << "the name still shows";
    pin.SetActive(true);
    name.SetActive(false);
    EXPECT_EQ(canvas.sortingOrder, 5) << "the pin still shows";
    pin.SetActive(false);
    EXPECT_EQ(canvas.sortingOrder, 1);
    Engine::ResetGlobals();
}

}  // namespace
