/*
 * Checks that a drop-down binding keeps an Engine::Dropdown in step with a list of letters and a
 * selected letter. The fixture builds the control and the binding on an inactive object, so a test
 * can change the letters, the selection or the refusal before activating it. Picks are made with
 * SetValue() on the control and arrive in OnValueChanged, which records them and normally takes
 * them over as the selection. The tests then compare the offered texts, the control's index and
 * the recorded picks.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Global.h"
#include "engine/core/Time.h"
#include "engine/scene/World.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/RectTransform.h"
#include "framework/binding/BindTMPDropDown.h"

namespace {

using namespace Taviq::Bindings;

// Records sound events only; the other calls do nothing, so a test sees just what it asks about.
class Sounds final : public IUISoundPlayer {
public:
    void Play(UISoundEvent sound) override { played.push_back(sound); }
    void Play(std::string_view) override {}
    void PlayVoiceOver(std::string_view) override {}
    void StopVoiceOver(std::string_view) override {}
    [[nodiscard]] std::optional<std::string> CurrentlyPlayingBark() const override { return std::nullopt; }
    std::vector<UISoundEvent> played;
};

/// Offers letters; "c" has no option. A pick is taken unless `refuse` is set.
class LetterChoice final : public TMP::BindTMPDropDown<std::string> {
public:
    // The repeated "a" is offered once and "c" is left out, so four letters become two options:
    // index 0 is "a" and index 1 is "b".
    std::vector<std::string> letters{"a", "b", "a", "c"};
    std::string selected = "a";
    std::vector<std::string> picks;
    bool refuse = false;

    using BindTMPDropDown::UpdateOptions;

protected:
    void BindData() override {}
    std::vector<std::string> Items() override { return letters; }
    std::string SelectedItem() override { return selected; }
    void OnValueChanged(const std::string& item) override {
        // Recorded before the refusal is looked at, so a refused pick still shows up here while
        // `selected` stays as it was.
        picks.push_back(item);
        if (!refuse) {
            selected = item;
        }
    }
    std::optional<Engine::Dropdown::Option> InitOption(const std::string& item) override {
        if (item == "c") {
            return std::nullopt;
        }
        return Engine::Dropdown::Option{"Letter " + item, {}};
    }
};

class BindDropDown : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Time::Reset();
        world.PersistentScene().CreateObject("root").AddComponent<BindBaseUpdater>();
        Engine::Object& holder = world.PersistentScene().CreateObject("choice", false);
        holder.AddComponent<Engine::RectTransform>();
        control = &holder.AddComponent<Engine::Dropdown>();
        binding = &holder.AddComponent<LetterChoice>();
        // Assigned by hand while the object is still inactive, so the player is there from the
        // first activation.
        binding->soundPlayer = &sounds;
    }
    void TearDown() override { Engine::ResetGlobals(); }
    void Frame() { world.Tick(0.1f); }
    std::vector<std::string> Shown() const {
        std::vector<std::string> texts;
        for (const auto& option : control->Options()) {
            texts.push_back(option.text);
        }
        return texts;
    }

    Engine::World world;
    Sounds sounds;
    Engine::Dropdown* control = nullptr;
    LetterChoice* binding = nullptr;
};

TEST_F(BindDropDown, OffersEachItemOnceAndReportsOnlyRealPicks) {
    binding->Owner().SetActive(true);
    Frame();
    EXPECT_EQ(Shown(), (std::vector<std::string>{"Letter a", "Letter b"}));
    EXPECT_EQ(control->Value(), 0);

    // Index 0 is already selected, so setting it again must not count as a pick.
    control->SetValue(0);
    EXPECT_TRUE(binding->picks.empty()) << "the option already selected";
    control->SetValue(1);
    Frame();
    EXPECT_EQ(binding->picks, (std::vector<std::string>{"b"}));
    EXPECT_EQ(control->Value(), 1);
    EXPECT_TRUE(sounds.played.empty()) << "a pick plays nothing";

    // Changed by other means: shown without a report, and a later pick of it is reported.
    binding->selected = "a";
    // The data now says "a" while the control stands at 1. The refresh moves it to 0 without a new
    // entry in `picks`, and choosing 1 afterwards counts as a second real pick.
    binding->UpdateOptions();
    Frame();
    EXPECT_EQ(control->Value(), 0);
    EXPECT_EQ(binding->picks.size(), 1u);
    control->SetValue(1);
    EXPECT_EQ(binding->picks.size(), 2u);
}

TEST_F(BindDropDown, ARefusedPickGoesBackAtTheNextUpdate) {
    binding->refuse = true;
    binding->Owner().SetActive(true);
    Frame();
    // The pick is reported, but `selected` stays "a", so the next update puts the control back
    // from 1 to 0.
    control->SetValue(1);
    EXPECT_EQ(binding->picks, (std::vector<std::string>{"b"}));
    Frame();
    EXPECT_EQ(control->Value(), 0);
}

TEST_F(BindDropDown, EnablingRebuildsFromTheItemsOfTheMomentAndNothingEmptiesAFullList) {
    binding->selected = "z";
    binding->Owner().SetActive(true);
    Frame();
    EXPECT_EQ(binding->SelectedIndex(), 0) << "an item that is not offered selects the first";
    binding->Owner().SetActive(false);
    // Disabling empties the control at once, so the options seen after the next activation must
    // come from the new letters.
    EXPECT_TRUE(control->Options().empty());
    binding->letters = {"b", "d"};
    binding->selected = "d";
    binding->Owner().SetActive(true);
    Frame();
    EXPECT_EQ(Shown(), (std::vector<std::string>{"Letter b", "Letter d"}));
    // "d" is the second of the new letters, so the index follows the new list and not the old one.
    EXPECT_EQ(control->Value(), 1);

    // An empty list is a special case: the two options from before stay, unlike on disabling.
    binding->letters.clear();
    binding->UpdateOptions();
    EXPECT_EQ(Shown().size(), 2u) << "nothing to offer leaves the options as they are";
}

TEST_F(BindDropDown, ThePointerEnteringPlaysTheHoverSound) {
    binding->Owner().SetActive(true);
    // Called directly with an empty event, and the sound must be recorded without waiting for a
    // frame.
    binding->OnPointerEnter({});
    EXPECT_EQ(sounds.played, (std::vector<UISoundEvent>{UISoundEvent::HoverCursor}));
}

}  // namespace
