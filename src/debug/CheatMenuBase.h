#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "debug/CheatDeclarations.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

namespace Engine {
class Object;
}

namespace Taviq::Kelvor {

class ApplicationManager;
class CheatSystem;

/// A page of the cheat panel.
class ICheatMenu {
public:
    virtual ~ICheatMenu() = default;
    [[nodiscard]] virtual std::string Title() const = 0;
    [[nodiscard]] virtual bool IsActiveMenu() const = 0;
    virtual void SetIsActiveMenu(bool value) = 0;
    [[nodiscard]] virtual CheatSystem* GetCheatSystem() const = 0;
    virtual void SetCheatSystem(CheatSystem* value) = 0;
    /// Builds the menu's widgets; then the menu keeps the registry.
    virtual void Init(ApplicationManager& applicationManager) = 0;
    /// Shows every entry's present value again.
    virtual void UpdateStateShown() = 0;
};

/// The base of every cheat menu: it builds one labelled widget for each entry that its table declares, under its
/// own object, by cloning the panel's templates through the `CheatSystem`. Options and inputs come first, then the
/// actions, each in the order of the table.
class CheatMenuBase : public Engine::Component, public ICheatMenu {
public:
    [[nodiscard]] bool IsActiveMenu() const override;
    void SetIsActiveMenu(bool value) override;
    [[nodiscard]] CheatSystem* GetCheatSystem() const override { return cheatSystem.Get(); }
    void SetCheatSystem(CheatSystem* value) override;
    /// Menus that need services override this, call it first and then take their services.
    void Init(ApplicationManager& applicationManager) override;
    /// Runs every refresh action, in the order the widgets registered them.
    void UpdateStateShown() override;

    /// Whether a scene object of that name exists and is active in the hierarchy.
    [[nodiscard]] bool IsObjectActive(std::string_view name) const;
    /// Activates or deactivates the scene object of that name, when there is one.
    void SetObjectActive(std::string_view name, bool active) const;

protected:
    /// The menu's entries in the order of its members.
    [[nodiscard]] virtual std::span<const CheatDeclaration> Declarations() const = 0;
    /// The registry; empty until `Init` has built the widgets.
    [[nodiscard]] ApplicationManager* Registry() const { return applicationManager.Get(); }

private:
    void ScanType();
    void AddAction(const CheatDeclaration& entry);
    void AddOptionToggle(const CheatDeclaration& entry);
    void AddOptionEnum(const CheatDeclaration& entry);
    void AddInput(const CheatDeclaration& entry);
    [[nodiscard]] CheatSystem& Widgets() const;

    Engine::Ref<CheatSystem> cheatSystem;
    std::vector<std::function<void()>> updateStateShown;
    Engine::Ref<Engine::Object> trans;  ///< the parent of the widgets: the menu's own object
    Engine::Ref<ApplicationManager> applicationManager;
};

}  // namespace Taviq::Kelvor
