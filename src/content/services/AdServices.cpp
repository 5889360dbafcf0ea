/*
 * Registers one template under "DummyAds/Interstitials/1024x768", whose builder turns the object
 * it is given into a full-screen advert with an icon, two texts and a button.
 */
#include "content/services/AdServices.h"

#include "content/Theme.h"
#include "content/Ui.h"
#include "content/screens/ScreenParts.h"
#include "engine/assets/Assets.h"
#include "engine/ui/Canvas.h"

namespace Taviq::Kelvor::Content {

void RegisterAdServices() {
    // A whole-screen interstitial over a scrim; its "Ad/Button" gives the reward up.
    Engine::Assets::RegisterTemplate("DummyAds/Interstitials/1024x768", [](Engine::Object& root) {
        root.SetName("Interstitial");
        root.AddComponent<Engine::Canvas>();
        root.AddComponent<Engine::RectTransform>().Stretch();
        // The column is centred and 1024 wide; its height is given as 0 because FitHeight takes it
        // from the content. The names "Ad" and "Button" form the path to the button, so renaming
        // either breaks that path.
        Ui::Panel(
            {Shape::None, Theme::kScrim, {0, 0, 0, 0}, 0.0f},
            {Ui::Column(Theme::Dialog, Ui::Icon("campaign", 96, Theme::kAction), Ui::Label(Theme::Title).Key("ui_ad_title"),
                        Ui::Label(Theme::Body).Key("ui_ad_text").Do(Muted), Ui::Button("").Key("ui_ad_close").Name("Button").FocusStart())
                 .Name("Ad")
                 .At({0.5f, 0.5f}, {1024.0f, 0.0f})
                 .FitHeight()})
            .Fill()
            .NavigationRoot(Ui::ZOrder::Popup)
            .Build(root);
    });
}

}  // namespace Taviq::Kelvor::Content
