/*
 * Binds the submenu's owner to this state and then, if content set one, to the panel switch,
 * before the base class enters.
 */
#include "app/states/StateMainMenuSubmenu.h"

#include "framework/binding/DataContext.h"
#include "ui/widgets/ScreenWidgets.h"

namespace Taviq::Kelvor {

void StateMainMenuSubmenu::Enter(ITypeStateBase* from) {
    Application::UI::DataContext::AssignReference(Owner(), *this);
    if (mainMenuSubmenu) {
        Application::UI::DataContext::AssignReference(Owner(), *mainMenuSubmenu);
    }
    GameState::Enter(from);
}

}  // namespace Taviq::Kelvor
