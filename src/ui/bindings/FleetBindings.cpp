#include "ui/bindings/FleetBindings.h"

#include "career/BusManager.h"
#include "engine/render/Image.h"
#include "engine/text/Localization.h"
#include "engine/text/TextFormat.h"
#include "engine/ui/Graphic.h"
#include "framework/binding/DataContext.h"

namespace Taviq::Kelvor {
namespace {

Engine::Sprite DecodeIcon(std::string_view bytes, const std::string& file) {
    auto image = Engine::Image::Decode({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}, file);
    if (!image) {
        throw std::runtime_error(file + ": not a picture");
    }
    return Engine::Sprite::FromTopDownPixels(image->width, image->height, image->pixels.data());
}

}  // namespace

void BusDataIconBinding::BindData() {
    auto context = Application::UI::DataContext::FindDataContext<BusData>(Owner());
    auto* found = context ? context->Value().As<BusData>() : nullptr;
    bus = found != nullptr ? std::optional<BusData>(*found) : std::nullopt;
    TryLoad();
}

void BusDataIconBinding::TryLoad() {
    // A load under way or done is the tile's one hold: enabling again while it runs takes no second one.
    if (iconLoad.IsValid() || !bus || IconOf(*bus).empty()) {
        return;
    }
    iconLoad = Engine::Assets::LoadFile<Engine::Sprite>(IconOf(*bus), DecodeIcon);
    // Owned by this component: a tile destroyed during the load is never called back.
    iconLoad.OnCompleted(*this, [this](const Engine::AssetHandle<Engine::Sprite>& done) {
        if (done.Succeeded()) {
            icon = done.Result();
        }
        ForceEvaluate();
    });
}

void BusDataIconBinding::OnDestroy() {
    iconLoad.Release();
    icon.reset();
    BindImage::OnDestroy();
}

std::optional<Engine::Sprite> BusDataIconBinding::Sprite() {
    if (icon) {
        return icon;
    }
    return Image() ? std::optional<Engine::Sprite>(Image()->sprite) : std::nullopt;
}

void BindText_BusData_BusNameShort::BindData() {
    auto context = Application::UI::DataContext::FindDataContext<BusData>(Owner());
    auto* found = context ? context->Value().As<BusData>() : nullptr;
    key = found != nullptr ? found->BusNameShort() : std::string();
}

std::string BindText_BusData_BusNameShort::LocalizedText() {
    return key.empty() ? std::string() : Engine::Localization::Get(key, {}, "BusData");
}

void BindText_BusManager_BusCount::Bindings() {
    BindTMPText::Bindings();
    BindExternal<BusManager>([this](BusManager* manager) { buses = manager; });
}

std::string BindText_BusManager_BusCount::LocalizedText() {
    if (buses == nullptr) {
        return "0 / 0";
    }
    const auto& locale = Engine::Localization::SelectedLocale();
    return Engine::TextFormat::Number(buses->FleetBusCount(), 0, locale) + " / " +
           Engine::TextFormat::Number(buses->SlotCount(), 0, locale);
}

}  // namespace Taviq::Kelvor
