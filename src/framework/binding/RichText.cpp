/*
 * Turns bracketed labels in a text into inline picture tags. The pattern finds the labels from
 * left to right, a fixed table gives the tag for each known name, and the stretches between
 * matches are copied as they are. The proxy's Instance hands out a shared null provider, which
 * returns texts unchanged.
 */
#include "framework/binding/RichText.h"

#include <array>
#include <regex>
#include <string_view>
#include <utility>

#include "engine/core/Global.h"

namespace Taviq::Bindings {
namespace {

constexpr std::array<std::pair<std::string_view, std::string_view>, 3> kLabels{{
    {"Money", "<sprite name=\"money\">"},
    {"Money_Minus", "<sprite name=\"money_minus\">"},
    {"Reputation", "<sprite name=\"reputation\">"},
}};

/// A name without spaces or closing brackets, between square brackets.
const std::regex& LabelPattern() {
    // Compiled once, at the first call. An opening bracket may be part of a name, so "[[Money]"
    // yields the unknown name "[Money".
    static const std::regex pattern(R"(\[([^\]\s]*)\])");
    return pattern;
}

Engine::Global<NullRichtTextSpriteSheetProvider> nullProvider;

}  // namespace

const IRichtTextSpriteSheetProvider& RichtTextSpriteSheetProviderProxy::Instance() { return *nullProvider; }

std::string RichtTextSpriteSheetProvider::ReplaceRitchTextLabels(std::string text) const {
    std::string result;
    auto last = text.cbegin();
    // The matches point into `text`, which must stay unmodified until the loop ends. "Pay [Money]
    // now" gives "Pay ", the money tag and " now".
    for (std::sregex_iterator match(text.cbegin(), text.cend(), LabelPattern()), end; match != end; ++match) {
        result.append(last, (*match)[0].first);
        std::string name = (*match)[1].str();
        auto known = std::ranges::find(kLabels, std::string_view(name), &std::pair<std::string_view, std::string_view>::first);
        if (known != kLabels.end()) {
            result += known->second;
        } else {
            result += "!![No Replacement For " + name + "]!!";
        }
        last = (*match)[0].second;
    }
    result.append(last, text.cend());
    return result;
}

std::string TextPreprocessor::Process(std::string) { return "TextPreprocessor Not Implemented"; }

}  // namespace Taviq::Bindings
