/*
 * Drives toggles, sliders, text fields, buttons and drop-downs through the fixture's world and the
 * current event system, and checks the values, texts and notifications that come out. Keys and
 * typing go to the selected element and taps to the one under the pointer, so a test selects or
 * taps a control first, and ticks frames where a layout or a fade has to catch up. A second suite
 * on the same fixture feeds in broken text, sizes, ranges and pointer ids.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "UiFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextField.h"

namespace {

using namespace Engine;
using UiTest::UiFixture;

class Widgets : public UiFixture {
protected:
    /// A name field over the middle of the screen, holding `text`, laid out.
    TextField& NameField(std::string text) {
        // Anchored in the middle of the screen, so the field covers (960, 540), the point that the
        // tap tests press.
        Object& o = Element("Field", {0.5f, 0.5f}, {600, 88});
        Panel(o);
        auto& field = o.AddComponent<TextField>();
        field.contentType = TextField::ContentType::Name;
        field.SetTextWithoutNotify(std::move(text));
        Frame();
        return field;
    }
};

TEST_F(Widgets, WritingFromCodeRaisesChangesAndSilentSettersDoNot) {
    Object& o = Element("Controls", {0.5f, 0.5f}, {400, 88});
    auto& toggle = o.AddChild("Toggle").AddComponent<Toggle>();
    auto& slider = o.AddChild("Slider").AddComponent<Slider>();
    auto& field = o.AddChild("Field").AddComponent<TextField>();
    // One list for all three controls, so the comparison below also checks the order across them.
    std::vector<std::string> heard;
    toggle.ValueChanged.Add(o, [&](bool v) { heard.push_back(fmt::format("toggle {}", v)); });
    slider.ValueChanged.Add(o, [&](float v) { heard.push_back(fmt::format("slider {}", v)); });
    field.ValueChanged.Add(o, [&](const std::string& v) { heard.push_back("field " + v); });

    toggle.SetIsOn(true);
    // Setting the value it already has raises nothing, so the list holds a single toggle entry.
    toggle.SetIsOn(true);
    toggle.SetIsOnWithoutNotify(false);
    // The value is still within the new limit, so this is not heard.
    slider.SetMaxValue(10.0f);
    slider.SetValue(4.0f);
    // The 6 goes in unheard; only the clamp to 5 on the next line puts the slider in the list
    // again.
    slider.SetValueWithoutNotify(6.0f);
    slider.SetMaxValue(5.0f);  // clamps the value, and says so
    field.SetText("Aldern");
    field.SetTextWithoutNotify("Pellby");
    EXPECT_EQ(heard, (std::vector<std::string>{"toggle true", "slider 4", "slider 5", "field Aldern"}));
    // The silent setters still write: the toggle and the field end on the values that were never
    // announced.
    EXPECT_FALSE(toggle.IsOn());
    EXPECT_EQ(field.GetText(), "Pellby");
}

// The range is 0 to 3 in whole steps, so 1.4 is rounded to 1.
TEST_F(Widgets, SliderStepsByKeysAndKeepsWholeNumbers) {
    Object& o = Element("Slider", {0.5f, 0.5f}, {400, 88});
    Panel(o);
    auto& slider = o.AddComponent<Slider>();
    slider.SetMaxValue(3.0f);
    slider.SetWholeNumbers(true);
    slider.SetValue(1.4f);
    EXPECT_EQ(slider.Value(), 1.0f);
    // From 1 the steps lead to 2 and 3, and the third is held at the maximum.
    slider.OnMove({MoveDirection::Right, {1, 0}});
    slider.OnMove({MoveDirection::Right, {1, 0}});
    slider.OnMove({MoveDirection::Right, {1, 0}});
    EXPECT_EQ(slider.Value(), 3.0f);
    // NaN compares false with both limits, so a plain clamp would let it through.
    slider.SetValue(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(slider.Value(), 0.0f) << "bad input lands on the minimum";
}

TEST_F(Widgets, TextFieldTakesWhatItsValidatorAllows) {
    Object& o = Element("Field", {0.5f, 0.5f}, {600, 88});
    Panel(o);
    auto& field = o.AddComponent<TextField>();
    Frame();
    struct Case {
        TextField::ContentType type;
        std::string typed;
        std::string kept;
    };
    // The minus counts only at the start of an integer and the decimal keeps just its first point.
    // A name loses the leading space, the second of two spaces and the line break, but keeps its
    // umlauts and hyphen.
    for (const Case& c : {Case{TextField::ContentType::Integer, "-12a3-", "-123"}, Case{TextField::ContentType::Decimal, "1.5.2x", "1.52"},
                          Case{TextField::ContentType::Alphanumeric, "Bus 12!", "Bus12"},
                          Case{TextField::ContentType::Name, " Jörg  Müller-Lüdenscheidt\n", "Jörg Müller-Lüdenscheidt"}}) {
        field.contentType = c.type;
        field.SetTextWithoutNotify("");
        // Dropping the selection first makes each round select the field afresh instead of
        // carrying on with the edit of the round before.
        Events().SetSelected(nullptr);
        Events().SetSelected(&o);
        Events().Submit();  // starts editing
        ASSERT_TRUE(field.IsEditing());
        Events().TypeText(c.typed);
        EXPECT_EQ(field.GetText(), c.kept) << c.typed;
    }
    // Goes on with the name from the last case, which is still being edited with the caret at its
    // end, so the two keys take away "dt".
    Events().PressEditKey(EditKey::Backspace);
    Events().PressEditKey(EditKey::Backspace);
    EXPECT_EQ(field.GetText(), "Jörg Müller-Lüdenschei");
    Events().PressEditKey(EditKey::Home);
    Events().PressEditKey(EditKey::Delete);
    EXPECT_EQ(field.GetText(), "örg Müller-Lüdenschei") << "an umlaut goes as one character";

    // The text now has 21 characters and the limit is 22. Of "xyzw" the validator refuses x, y
    // fills the last place, and z and w no longer fit.
    field.validator = [](std::string_view, size_t, char32_t c) { return c != 'x'; };
    field.characterLimit = 22;
    Events().TypeText("xyzw");
    // The limit counts characters and not bytes: the three umlauts take two bytes each, so these
    // 22 characters are 25 bytes.
    EXPECT_EQ(Utf8Length(field.GetText()), 22u);
    // Enter has to hand over the final text and end the edit as well.
    std::string submitted;
    field.Submitted.Add(o, [&](const std::string& v) { submitted = v; });
    Events().PressEditKey(EditKey::Enter);
    EXPECT_EQ(submitted, field.GetText());
    EXPECT_FALSE(field.IsEditing());
}

// The focus on a field is where typing goes, before it is pressed: as after a tap, the text shows selected and the
// first letter, Backspace or Delete goes over it; a space is the key that presses the field and types nothing.
TEST_F(Widgets, AFocusedTextFieldTakesTypingOverItsText) {
    TextField& field = NameField("Quenwick Bus");
    Events().SetSelected(&field.Owner());
    ASSERT_FALSE(field.IsEditing());
    Events().TypeText(" ");
    EXPECT_FALSE(field.IsEditing());
    EXPECT_EQ(field.GetText(), "Quenwick Bus");
    Events().TypeText("Harbour Lines");
    EXPECT_TRUE(field.IsEditing());
    EXPECT_EQ(field.GetText(), "Harbour Lines");
    // Enter ends the edit but leaves the field selected, so the Backspace below meets a focused
    // field that is not being edited, and clears the whole text.
    Events().PressEditKey(EditKey::Enter);
    ASSERT_FALSE(field.IsEditing());
    Events().PressEditKey(EditKey::Backspace);
    EXPECT_TRUE(field.IsEditing());
    EXPECT_EQ(field.GetText(), "");
    // The edit is ended before the text is replaced, so that the arrow finds the field merely
    // focused.
    field.StopEdit();
    field.SetTextWithoutNotify("Lines");
    Events().PressEditKey(EditKey::Left);
    EXPECT_FALSE(field.IsEditing()) << "the arrows still lead away from a field not typed into";
    // Enter presses the field as a tap does: what is typed next goes over the suggested text, not after it.
    for (const bool submit : {false, true}) {
        // The round before leaves the field in an edit, so each one starts again from a closed
        // field with the suggested text.
        field.StopEdit();
        field.SetTextWithoutNotify("Quenwick Bus");
        submit ? Events().Submit() : Events().PressEditKey(EditKey::Enter);
        ASSERT_TRUE(field.IsEditing());
        EXPECT_TRUE(field.HasSelection());
        Events().TypeText("Harbour Lines");
        EXPECT_EQ(field.GetText(), "Harbour Lines") << (submit ? "submitted" : "Enter");
    }
}

TEST_F(Widgets, ATapOnATextFieldSelectsItsTextForTypingOver) {
    TextField& field = NameField("Quenwick Bus");
    // Down and up at the same point make a tap.
    Events().PointerDown(0, {960, 540});
    Events().PointerUp(0, {960, 540});
    ASSERT_TRUE(field.IsEditing());
    EXPECT_TRUE(field.HasSelection());
    // A name cannot start with a space, so the space is refused and H is the letter that replaces
    // the selected text.
    Events().TypeText(" Harbour");
    EXPECT_EQ(field.GetText(), "Harbour") << "a refused first character leaves the selection for the next";
    EXPECT_FALSE(field.HasSelection());

    field.StopEdit();
    Events().PointerDown(0, {960, 540});
    Events().PointerUp(0, {960, 540});
    Events().PressEditKey(EditKey::Backspace);
    EXPECT_EQ(field.GetText(), "") << "one backspace clears a selected text";

    field.SetTextWithoutNotify("Lines");
    // Ending the edit lets the next tap start a new one, which selects the whole text again.
    field.StopEdit();
    Events().PointerDown(0, {960, 540});
    Events().PointerUp(0, {960, 540});
    // The caret goes to the end of the selection, so the s is appended rather than typed over
    // "Lines".
    Events().PressEditKey(EditKey::Right);
    Events().TypeText("s");
    EXPECT_EQ(field.GetText(), "Liness") << "an arrow drops the selection at its end";
}

// A screen fading in keeps its group closed; a button focused meanwhile must not stay greyed out once it opens.
TEST_F(Widgets, AButtonShowsWhetherItsGroupTakesInputOnceTheGroupChanges) {
    Object& screen = Element("Screen", {0.5f, 0.5f}, {800, 400});
    auto& group = screen.AddComponent<CanvasGroup>();
    Object& o = Element(screen, "Drive", {0.5f, 0.5f}, {400, 88});
    auto& image = Panel(o);
    auto& button = o.AddComponent<Button>();
    auto frames = [this] {
        // Twelve frames at 1/60 make 0.2 seconds. The tints are compared exactly, so the fade has
        // to be over by then.
        for (int i = 0; i < 12; ++i) {  // more than the tint's fade
            Frame();
        }
    };
    frames();
    // Measured after the fade has settled rather than assumed, so it is the colour the button
    // really rests on.
    const glm::vec4 normal = image.Tint();

    group.interactable = false;
    frames();
    EXPECT_EQ(image.Tint(), button.colours.disabled) << "a closed group greys its buttons out";
    group.interactable = true;
    frames();
    EXPECT_EQ(image.Tint(), normal) << "the button still looked disabled after its group opened";
}

TEST_F(Widgets, DropDownOpensOverEverythingAndPicksByNavigation) {
    Object& o = Element("Choice", {0.5f, 0.5f}, {400, 88});
    Panel(o);
    auto& dropdown = o.AddComponent<Dropdown>();
    Object& caption = Element(o, "Caption", {0.5f, 0.5f}, {400, 88});
    dropdown.caption = Ref<Text>(caption.AddComponent<Text>());
    dropdown.AddOptions({{"Morning", {}}, {"Noon", {}}, {"Evening", {}}});
    std::vector<int> picked;
    dropdown.ValueChanged.Add(o, [&](int v) { picked.push_back(v); });
    Frame();
    EXPECT_EQ(dropdown.caption->text, "Morning");

    // The button opens through the same select and submit that a keyboard or gamepad would use.
    dropdown.Select();
    Events().Submit();
    ASSERT_TRUE(dropdown.IsExpanded());
    Frame();
    // The list starts on the current option, so two steps down lead from 0 to 2. Moving raises
    // nothing; only the submit picks, hence the single entry in the list.
    Events().Navigate(MoveDirection::Down);
    Events().Navigate(MoveDirection::Down);
    Events().Submit();
    Frame();
    EXPECT_FALSE(dropdown.IsExpanded());
    EXPECT_EQ(picked, std::vector<int>{2});
    EXPECT_EQ(dropdown.caption->text, "Evening");
    EXPECT_EQ(Events().Selected(), o) << "the selection comes back to the control";

    Events().Submit();
    Frame();
    // Moves off the current option first, so that a cancel which picked by mistake would show up
    // as a second entry.
    Events().Navigate(MoveDirection::Up);
    Events().Cancel();
    Frame();
    EXPECT_FALSE(dropdown.IsExpanded());
    EXPECT_EQ(picked.size(), 1u) << "cancel picks nothing";

    Events().PointerDown(0, {960, 540});
    Events().PointerUp(0, {960, 540});
    ASSERT_TRUE(dropdown.IsExpanded());
    Frame();
    Events().PointerDown(0, {100, 1000});  // beside the list
    Events().PointerUp(0, {100, 1000});
    Frame();
    EXPECT_FALSE(dropdown.IsExpanded());
    // Back to 0 without a notification, because the value is already 2 from the pick and the check
    // on 7 would otherwise prove nothing.
    dropdown.SetValueWithoutNotify(0);
    dropdown.SetValue(7);
    EXPECT_EQ(dropdown.Value(), 2) << "an index past the end is the last option";
}

}  // namespace

namespace {

using namespace Engine;

// Adds nothing to the fixture; the class gives these tests a suite name of their own.
class BadInput : public UiTest::UiFixture {};

TEST_F(BadInput, NeverCrashesOrHangs) {
    Object& o = Element("Label", {0.5f, 0.5f}, {200, 60});
    auto& text = o.AddComponent<Text>();
    text.shrinkToFit = true;
    // The texts cover bytes that are not valid UTF-8, a long run with no space to break at, tags
    // with missing or unknown values, tags left open, and bare line breaks.
    for (const std::string& value : {std::string("\xff\xfe broken \xc3"), std::string(5000, 'W'), std::string("<size=0>x</size><color=#>"),
                                     std::string("<sprite name=\"nowhere\"> <icon=no_such_icon> <b><b><b>"), std::string("\n\n\n")}) {
        text.text = value;
        // Each text is laid out at each size, 20 frames in all. The loop expects nothing but to
        // get through.
        for (float size : {0.0f, -5.0f, 1e7f, std::numeric_limits<float>::quiet_NaN()}) {
            text.size = size;
            Frame();
        }
    }
    // A negative width and an endless height go through layout with the last text still in place.
    o.GetComponent<RectTransform>()->SetSizeDelta({-50, std::numeric_limits<float>::infinity()});
    Frame();

    auto& slider = o.AddComponent<Slider>();
    // The minimum is 5 and the maximum -5, so the 100 is brought to 5, the end nearer to it.
    slider.SetMinValue(5.0f);
    slider.SetMaxValue(-5.0f);
    slider.SetValue(100.0f);
    EXPECT_EQ(slider.Value(), 5.0f) << "a reversed range still holds the value inside it";
    auto& dropdown = Element("Empty", {0.5f, 0.5f}, {200, 88}).AddComponent<Dropdown>();
    dropdown.Show();
    EXPECT_FALSE(dropdown.IsExpanded()) << "nothing to choose from opens nothing";
    // There is no option 0 either, but the index still comes to rest at 0 and not below.
    dropdown.SetValue(-3);
    EXPECT_EQ(dropdown.Value(), 0);
    Events().PointerUp(42, {1, 1});  // a finger that never went down
    Events().PointerMove(42, {std::numeric_limits<float>::quiet_NaN(), 0.0f});
    Events().Navigate(glm::vec2(std::numeric_limits<float>::quiet_NaN()));
    // One more tick runs whatever the stray pointer and the NaN direction left behind through an
    // update.
    Frame();
}

}  // namespace
