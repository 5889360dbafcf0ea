#pragma once

#include <memory>
#include <string>

#include "engine/ui/TextLayout.h"
#include "framework/binding/UISoundPlayer.h"

namespace Taviq::Bindings {

/// The pictures that rich text shows inline, and the bracketed labels ("[Money]") that stand for them in texts.
class IRichtTextSpriteSheetProvider {
public:
    virtual ~IRichtTextSpriteSheetProvider() = default;
    [[nodiscard]] virtual std::shared_ptr<const Engine::SpriteSheet> TMPSpriteSheet() const = 0;
    /// The text with every label replaced by its inline picture.
    [[nodiscard]] virtual std::string ReplaceRitchTextLabels(std::string text) const = 0;
};

/// No pictures, and texts unchanged.
class NullRichtTextSpriteSheetProvider final : public IRichtTextSpriteSheetProvider {
public:
    [[nodiscard]] std::shared_ptr<const Engine::SpriteSheet> TMPSpriteSheet() const override { return nullptr; }
    [[nodiscard]] std::string ReplaceRitchTextLabels(std::string text) const override { return text; }
};

/// What rich text views hold: it forwards to the one instance, which stays the null one, as no service provides
/// labels yet.
class RichtTextSpriteSheetProviderProxy final : public IRichtTextSpriteSheetProvider {
public:
    [[nodiscard]] static const IRichtTextSpriteSheetProvider& Instance();

    [[nodiscard]] std::shared_ptr<const Engine::SpriteSheet> TMPSpriteSheet() const override { return Instance().TMPSpriteSheet(); }
    [[nodiscard]] std::string ReplaceRitchTextLabels(std::string text) const override {
        return Instance().ReplaceRitchTextLabels(std::move(text));
    }
};

/// Replaces the labels "[Money]", "[Money_Minus]" and "[Reputation]" by the pictures "money", "money_minus" and
/// "reputation" of its sheet. A label it does not know becomes a visible marker, "!![No Replacement For Name]!!";
/// brackets around a space are no label.
class RichtTextSpriteSheetProvider final : public IRichtTextSpriteSheetProvider {
public:
    std::shared_ptr<const Engine::SpriteSheet> spriteSheet;

    [[nodiscard]] std::shared_ptr<const Engine::SpriteSheet> TMPSpriteSheet() const override { return spriteSheet; }
    [[nodiscard]] std::string ReplaceRitchTextLabels(std::string text) const override;
};

/// A stand-in that is installed nowhere: it marks every text it is given as unprocessed.
class TextPreprocessor final : public ITextPreprocessor {
public:
    [[nodiscard]] std::string Process(std::string text) override;
};

}  // namespace Taviq::Bindings
