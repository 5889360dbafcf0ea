#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <boost/describe/enum.hpp>

#include "app/IInitWithApplicationManager.h"
#include "app/platform/PlatformHelper.h"
#include "engine/assets/Template.h"
#include "engine/core/Task.h"
#include "framework/application/NotifyPropertyChangedComponent.h"
#include "persistence/SaveManager.h"

namespace Taviq::Kelvor {

class IPlatform;

enum class OptInType : int32_t { Invalid = 0, PrivacyPolicy = 1, Analytics = 2 };
BOOST_DESCRIBE_ENUM(OptInType, Invalid, PrivacyPolicy, Analytics)

enum class OptInCondition : int32_t {
    None = 0,                      ///< always met
    PlatformHasPrivacyPolicy = 1,  ///< met where the platform has a privacy policy
};

/// One consent question, authored with the consent service.
struct OptInDefinition {
    std::string key;  ///< the answer's identity in the save file
    /// Where the question is asked; empty for everywhere.
    std::vector<PlatformHelper::Platform> restrictedToPlatforms;
    OptInCondition condition = OptInCondition::None;
    /// The answer held where the question is not asked.
    bool defaultOnInvalidPlatform = false;
    OptInType type = OptInType::Invalid;
    /// Only acceptance counts as an answer: the question stays due until accepted.
    bool isAcceptRequired = false;
    /// The question's own page on the consent screen; none shows no page.
    std::shared_ptr<const Engine::Template> screenTemplate;

    [[nodiscard]] bool IsConditionMet(const IPlatform* platform) const;
    [[nodiscard]] bool IsActiveOnCurrentPlatform(const IPlatform* platform) const;
};

/// The consent questions, which of them this platform asks, the player's answers and which are still due. The
/// answers are kept device-wide; the consent screen asks the due ones, and the ask-again button chosen ones.
class OptInManager : public Application::NotifyPropertyChangedComponent, public IAsyncSaveLoadHandler, public IInitWithApplicationManager {
public:
    static constexpr std::string_view SaveKey = "OptInChoicesData";
    /// An answer: absent or -1 undecided, 0 declined, 1 accepted.
    static constexpr int32_t Undecided = -1;

    /// In asking order.
    std::vector<OptInDefinition> definitions;

    /// The first question, in order, that is asked here and has no answer that counts; none when all are answered.
    [[nodiscard]] const OptInDefinition* NextMissingOptIn() const;
    /// While asking chosen questions again, the first of them that is asked here; otherwise `NextMissingOptIn`.
    [[nodiscard]] const OptInDefinition* NextTargetOptIn() const;
    [[nodiscard]] bool HasMissingOptIns() const { return NextMissingOptIn() != nullptr; }
    [[nodiscard]] bool HasTargetOptIns() const { return NextTargetOptIn() != nullptr; }

    void InitDependencies(ApplicationManager& applicationManager) override;
    void Init(ApplicationManager& applicationManager) override;
    /// The same wiring without a registry: for tests and tools.
    void InitDependencies(const IPlatform* platform, SaveManager* saveManager);
    void Init();

    /// Reads the device-wide data again, so every handler of it runs; true when it was read.
    Engine::Task<bool> LoadAllChoices();
    Engine::Task<> HandleLoad(SaveContext context, int slot, std::shared_ptr<IStorageContainerRead> container) override;
    Engine::Task<> HandleSave(SaveContext context, int slot, std::shared_ptr<IStorageContainerWrite> container) override;

    [[nodiscard]] bool TryGetKeyForType(OptInType type, std::string& key) const;
    [[nodiscard]] std::optional<std::string> GetKeyForType(OptInType type) const;
    [[nodiscard]] bool IsOptInActive(std::string_view key) const;
    /// True only when the question was accepted.
    [[nodiscard]] bool GetOptInValue(std::string_view key) const;
    /// Stores the player's answer and saves the device-wide data in the background. A key of no question does
    /// nothing; a question not asked here keeps its answer.
    void SetOptInValue(std::string_view key, bool value);

    /// Asks the given questions again (those asked here), each once.
    void SetOverrideOptIns(const std::vector<OptInType>& types);
    void UnsetOverrides();
    [[nodiscard]] bool IsOverriding() const { return overrideOptIns; }

private:
    [[nodiscard]] const OptInDefinition* FindDefinition(std::string_view key) const;
    [[nodiscard]] std::optional<int32_t> StoredValue(std::string_view key) const;
    [[nodiscard]] bool IsMissing(const OptInDefinition& definition) const;

    const IPlatform* platformSystem = nullptr;  // the platform and the save manager outlive the services
    SaveManager* saveManager = nullptr;
    std::map<OptInType, std::string> typeMap;
    std::map<std::string, const OptInDefinition*, std::less<>> definitionMap;
    std::map<std::string, int32_t, std::less<>> optInValues;
    bool overrideOptIns = false;
    std::vector<OptInType> currentOptInOverride;
    bool registered = false;
};

}  // namespace Taviq::Kelvor
