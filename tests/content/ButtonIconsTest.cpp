/*
 * Checks the pictures that DrawButtonIcon makes for keys, mouse and pad controls: known names give
 * icons of one height, unknown names give none, a face button is lit in its own place, and keys
 * widen with their wording. The known names come from the asset JSON in the source tree, so a
 * control added there is tested without a change here. Colours are read back from the texture
 * through At, in design units, so the same points hold at any drawing scale.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "content/ButtonIcons.h"
#include "content/Theme.h"

namespace {

using Taviq::Kelvor::Content::DrawButtonIcon;

nlohmann::json InputMethodData() {
    std::ifstream file(std::string(KELVOR_SOURCE_DIR) + "/assets/input/InputMethodManager.json");
    std::stringstream text;
    text << file.rdbuf();
    return nlohmann::json::parse(text.str());
}

/// The colour of the icon at a point given in design units (44 to the icon's height) from its top left.
glm::u8vec4 At(const Engine::Sprite& icon, glm::vec2 units) {
    // An icon 88 pixels high gives 2 pixels a unit, so the point (22, 32) lies 44 pixels right of
    // the left edge and 64 below the top.
    const float pixels = icon.pixelSize.y / 44.0f;
    const int x = static_cast<int>(icon.uvMin.x * static_cast<float>(icon.texture->Width()) + units.x * pixels);
    // Rows count upwards here: uvMax.y is the edge above the icon, one less is its top row, and
    // going down subtracts.
    const int top = static_cast<int>(icon.uvMax.y * static_cast<float>(icon.texture->Height())) - 1;
    return icon.texture->At(x, top - static_cast<int>(units.y * pixels));
}

TEST(ButtonIcons, EveryKeyAndPadControlTheGameNamesHasAnIconOfOneHeight) {
    nlohmann::json data = InputMethodData();
    std::vector<std::string> names = data.at("keyboardAtlas").get<std::vector<std::string>>();
    for (const auto& row : data.at("displayButtons")) {
        names.push_back(row.at("GamePadGeneric").get<std::string>());
    }
    names.push_back("KeyArrows");  // the move hint's own picture
    for (float scale : {0.67f, 1.0f, 2.0f}) {
        for (const auto& name : names) {
            auto icon = DrawButtonIcon(name, scale);
            ASSERT_TRUE(icon.has_value()) << name;
            // The tolerance is one drawn pixel in native units: about 1.5 at scale 0.67, 0.5 at
            // 2.0.
            EXPECT_NEAR(icon->NativeSize().y, Taviq::Kelvor::Content::kIconHeight, 1.0f / scale) << name << " at " << scale;
            EXPECT_GE(icon->NativeSize().x, 0.9f * Taviq::Kelvor::Content::kIconHeight) << name;
        }
    }
    for (const char* name : {"", "Key", "KeyQQ", "Pad_", "Pad_buttonUp", "Mouse", "Fx"}) {
        EXPECT_FALSE(DrawButtonIcon(name, 1.0f).has_value()) << name;
    }
}

TEST(ButtonIcons, AFaceButtonLightsItsOwnPlaceInTheDiamond) {
    const glm::vec2 south{22, 32}, north{22, 12}, east{32, 22}, west{12, 22};
    struct Case {
        const char* name;
        glm::vec2 lit, unlit;
    };
    for (const Case& c : {Case{"Pad_buttonSouth", south, north}, Case{"Pad_buttonNorth", north, south}, Case{"Pad_buttonEast", east, west},
                          Case{"Pad_buttonWest", west, east}}) {
        auto icon = DrawButtonIcon(c.name, 2.0f);
        ASSERT_TRUE(icon.has_value());
        glm::u8vec4 lit = At(*icon, c.lit), unlit = At(*icon, c.unlit);
        // The channels are bytes, but the sum is done in int, so adding 100 cannot wrap.
        EXPECT_GT(lit.b, lit.r + 100) << c.name << ": the selection blue";
        EXPECT_LT(unlit.b, unlit.r + 40) << c.name << ": no blue at the other buttons";
    }
}

TEST(ButtonIcons, AWordKeyIsWiderThanALetterKey) {
    auto letter = DrawButtonIcon("KeyE", 1.0f), word = DrawButtonIcon("PageDown", 1.0f), space = DrawButtonIcon("Space", 1.0f);
    ASSERT_TRUE(letter && word && space);
    EXPECT_NEAR(letter->NativeSize().x, Taviq::Kelvor::Content::kIconHeight, 1.0f);
    EXPECT_GT(word->NativeSize().x, letter->NativeSize().x);
    EXPECT_GT(space->NativeSize().x, word->NativeSize().x);
}

}  // namespace
