// The debug panels' immediate-mode layer: it draws over the frame, and its controls answer the mouse.

#include <gtest/gtest.h>

#include "engine/input/InputSystem.h"
#include "engine/render/RenderFixture.h"
#include "engine/ui/ImmediateGui.h"

namespace {

using namespace Engine;

class ImmediatePanels : public Testing::RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        input = std::make_unique<InputSystem>();
        input->Attach(*world);
        panels = std::make_unique<ImmediateGuiRenderer>(*world, *renderer);
        camera->clear = Camera::Clear::Colour;
        camera->background = glm::vec4(1.0f, 1.0f, 1.0f, 1.0f);
    }
    void TearDown() override {
        panels.reset();
        input.reset();
        RenderFixture::TearDown();
    }
    /// A point of the picture from its top left, in the input's coordinates (y up).
    glm::vec2 Point(float x, float yFromTop) const { return {x, static_cast<float>(renderer->ScreenSize().y) - yFromTop}; }

    std::unique_ptr<InputSystem> input;
    std::unique_ptr<ImmediateGuiRenderer> panels;
    Trackable owner;
};

TEST_F(ImmediatePanels, DrawNothingUntilAPanelDrawsThenAWindowOverTheFrame) {
    Image before = Frame();
    EXPECT_FALSE(ImmediateGui::Of(*world).HasDrawn());
    EXPECT_EQ(panels->LastDrawCalls(), 0);

    ImmediateGui::Of(*world).onGui.Add(owner, [] {
        Gui::Label("Speed", Gui::Style::BoldItalic);
        (void)Gui::Toggle(true, "Traffic");
    });
    Frame();
    Image after = Frame();  // the first frame gave the panels their screen size
    EXPECT_TRUE(ImmediateGui::Of(*world).HasDrawn());
    EXPECT_GT(panels->LastDrawCalls(), 0);
    // The window's dark panel stands where the picture was light, near its top-left corner.
    EXPECT_GT(Brightness(before.Pixel(40, 60)), 0.5f);
    EXPECT_LT(Brightness(after.Pixel(40, 60)), 0.3f);
    EXPECT_GT(Brightness(after.Pixel(300, 170)), 0.5f) << "the window keeps to its content";
}

TEST_F(ImmediatePanels, AClickOnAToggleFlipsItAndSetsTheChangedFlag) {
    bool on = false;
    bool changed = false;
    ImmediateGui::Of(*world).onGui.Add(owner, [&on, &changed] {
        Gui::SetChanged(false);
        on = Gui::Toggle(on, "Traffic");
        changed = changed || Gui::Changed();
    });
    Frame();
    Frame();
    ASSERT_FALSE(on);
    // The first control sits under the window's title, by the window's padding.
    input->Queue(MouseMoveEvent{Point(30.0f, 52.0f)});
    Frame();
    input->Queue(MouseButtonEvent{"leftButton", true});
    Frame();
    input->Queue(MouseButtonEvent{"leftButton", false});
    Frame();
    EXPECT_TRUE(on);
    EXPECT_TRUE(changed);
}

TEST_F(ImmediatePanels, DrawingOutsideAPanelIsRefused) { EXPECT_THROW(Gui::Label("stray"), std::logic_error); }

}  // namespace
