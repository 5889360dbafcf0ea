/*
 * Enters the statistics screen through a coroutine that publishes the state in the data context
 * before the base entry runs, logging a fault.
 */
#include "app/states/StateStatistics.h"

#include "app/common/AsyncHelper.h"
#include "framework/binding/DataContext.h"

namespace Taviq::Kelvor {

void StateStatistics::Enter(ITypeStateBase* from) { (void)AsyncHelper::LogExceptionIfFaulted(InitializeUIData(from)); }

Engine::Task<> StateStatistics::InitializeUIData(ITypeStateBase* from) {
    Application::UI::DataContext::AssignReference(Owner(), *this);
    EnterScreen(from);
    co_return;
}

}  // namespace Taviq::Kelvor
