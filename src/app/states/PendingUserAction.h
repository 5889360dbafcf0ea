#pragma once

#include "input/UserAction.h"
#include "ui/UserActionManager.h"

namespace Taviq::Kelvor {

/// An action that a state's operation has begun: ended as failed on every path that does not end it on purpose,
/// a fault included, since an action left pending refuses every later one.
class PendingUserAction {
public:
    PendingUserAction(UserActionManager* actions, UserAction action) : actions(actions), action(action) {}
    PendingUserAction(const PendingUserAction&) = delete;
    PendingUserAction& operator=(const PendingUserAction&) = delete;
    ~PendingUserAction() {
        if (actions != nullptr && !ended) {
            actions->EndAction(action, false);
        }
    }
    void End(bool success) {
        ended = true;
        if (actions != nullptr) {
            actions->EndAction(action, success);
        }
    }

private:
    UserActionManager* actions;
    UserAction action;
    bool ended = false;
};

}  // namespace Taviq::Kelvor
