/*
 * Hands builder functions to the asset system under string names, so that a service's root object
 * can be set up from its name. Builders written inline name the root they are given and add one
 * component; the other services are left to helpers, one for each area.
 */
#include "content/Services.h"

#include "app/loading/LoadingManager.h"
#include "app/platform/PlatformSystem.h"
#include "content/ButtonIcons.h"
#include "content/GameStates.h"
#include "content/services/AdServices.h"
#include "content/services/AudioServices.h"
#include "content/services/CareerServices.h"
#include "content/services/CheatServices.h"
#include "content/services/CompanyCatalogues.h"
#include "content/services/ConsentServices.h"
#include "content/services/DebugServices.h"
#include "content/services/DriveNoticeServices.h"
#include "content/services/DriveServices.h"
#include "content/services/InterfaceServices.h"
#include "content/services/PeopleServices.h"
#include "engine/assets/Assets.h"
#include "engine/scene/Object.h"
#include "input/ButtonPromptManager.h"
#include "input/InputData.h"
#include "input/InputMethodManager.h"

namespace Taviq::Kelvor::Content {

void RegisterServices() {
    RegisterButtonIcons();
    // The lambda captures nothing, so it can be kept and run after this function has returned. The
    // first string is the template's key; the name set inside belongs to the object.
    Engine::Assets::RegisterTemplate("PlatformSystem", [](Engine::Object& root) {
        root.SetName("PlatformSystem");
        root.AddComponent<PlatformSystem>();
    });
    Engine::Assets::RegisterTemplate("LoadingManager", [](Engine::Object& root) {
        root.SetName("LoadingManager");
        root.AddComponent<LoadingManager>();
    });
    RegisterAudioServices();
    RegisterAdServices();
    // Passed as a function, not called here: it runs when the template is built.
    Engine::Assets::RegisterTemplate("GameStateManager", BuildGameStateManager);
    Engine::Assets::RegisterTemplate("InputMethodManager", [](Engine::Object& root) {
        root.SetName("InputMethodManager");
        // The settings are loaded when the builder runs, not at registration. They are assigned
        // once AddComponent has returned, so code run during the adding does not see them yet.
        root.AddComponent<InputMethodManager>().settings = InputData::LoadInputMethodSettings();
    });
    Engine::Assets::RegisterTemplate("ButtonPromptManager", [](Engine::Object& root) {
        root.SetName("ButtonPromptManager");
        root.AddComponent<ButtonPromptManager>();  // its replacement tables are read once the actions are known
    });
    // These calls pass nothing to one another; a new group needs its header included above and its
    // call here.
    RegisterCareerServices();
    RegisterInterfaceServices();
    RegisterDebugServices();
    RegisterDriveNoticeServices();
    RegisterCompanyCatalogues();
    RegisterPeopleServices();
    RegisterDriveServices();
    RegisterCheatServices();
    RegisterConsentServices();
}

}  // namespace Taviq::Kelvor::Content
