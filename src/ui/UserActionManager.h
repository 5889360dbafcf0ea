#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/IInitWithApplicationManager.h"
#include "engine/core/Event.h"
#include "framework/application/NotifyPropertyChangedBase.h"
#include "input/UserAction.h"

namespace Taviq::Kelvor {

/// The member's name, or "?" for a value that is none.
[[nodiscard]] std::string_view NameOf(UserAction action);
/// The member of exactly that name.
[[nodiscard]] std::optional<UserAction> UserActionFromName(std::string_view name);

/// Brackets every operation by which the player changes the game from a screen: one action at a time, so a second
/// tap while a purchase or a switch is running is refused. Every action ended with success, and every reported
/// drive input, reaches the tutorial as the action and its parameter text.
///
/// An action that is begun must be ended on every path, or every other action stays refused.
class UserActionManager : public Application::NotifyPropertyChangedBase, public IInitWithApplicationManager {
public:
    using Filter = std::pair<UserAction, std::string>;

    [[nodiscard]] bool IsActionPending() const { return pendingAction != UserAction::None; }
    [[nodiscard]] UserAction PendingAction() const { return pendingAction; }
    /// Kept after the action ended.
    [[nodiscard]] const std::string& PendingActionParam() const { return pendingActionParam; }

    void InitDependencies(ApplicationManager&) override {}
    void Init(ApplicationManager&) override {}

    /// Begins `action` unless another one is pending or the white list refuses it; true when it is pending now.
    [[nodiscard]] bool TryBeginAction(UserAction action, std::string_view param = {});
    /// Begins `action`; throws std::logic_error when any action is pending.
    void BeginAction(UserAction action, std::string_view param = {});
    /// Makes `action` pending whatever was.
    void ForceAction(UserAction action, std::string_view param = {});
    /// Ends the pending action; an end of another action is ignored.
    void EndAction(UserAction action, bool success);
    /// Tells the tutorial at once; nothing pending changes.
    void ReportAction(UserAction action, std::string_view param = {});

    // While the white list holds an entry only matching actions may begin; an entry with a blank text allows any
    // parameter.
    void AddWhiteListFilter(UserAction action, std::string_view param);
    void SetWhiteListFilter(UserAction action, std::string_view param);
    void SetWhiteListFilter(std::vector<Filter> filters);
    void ClearWhiteListFilter() { whiteList.clear(); }

    /// The tutorial listens here: the action and the parameter text it began with.
    Engine::Event<UserAction, const std::string&> UserActionPerformed;

private:
    UserAction pendingAction = UserAction::None;
    std::string pendingActionParam;
    std::vector<Filter> whiteList;
};

}  // namespace Taviq::Kelvor
