/*
 * Decides which consent questions are due and holds the answers by key. Initialization indexes the
 * authored definitions and fills in fixed answers for questions that do not apply here; loading
 * then merges the saved answers over what is held. The due question is worked out afresh at each
 * call from the definitions, the answers and the optional list of questions to ask again.
 * Recording an answer updates that list and the stored value first, then notifies listeners and
 * starts a save.
 */
#include "services/OptInManager.h"

#include <algorithm>

#include "app/ApplicationManager.h"
#include "app/common/AsyncHelper.h"
#include "app/platform/IPlatform.h"
#include "app/platform/PlatformSystem.h"
#include "engine/core/Log.h"
#include "persistence/EnumNames.h"
#include "persistence/JsonCodec.h"

namespace Taviq::Kelvor {

namespace {

// One saved answer. The field names here and in OptInChoicesData are the save format, so renaming
// one loses the answers already stored under it.
struct OptInChoiceData {
    std::string key;
    int32_t value = 0;
    static constexpr auto JsonFields() {
        return std::tuple{JsonField("key", &OptInChoiceData::key), JsonField("value", &OptInChoiceData::value)};
    }
};

struct OptInChoicesData {
    std::vector<OptInChoiceData> choices;
    static constexpr auto JsonFields() { return std::tuple{JsonField("choices", &OptInChoicesData::choices)}; }
};

}  // namespace

bool OptInDefinition::IsConditionMet(const IPlatform* platform) const {
    if (condition == OptInCondition::PlatformHasPrivacyPolicy) {
        return platform != nullptr && platform->HasPrivacyPolicy();
    }
    return true;
}

// Both tests must pass: the running platform is in the list, or the list is empty, and the
// condition is met. Without a platform object the list is checked against PlatformHelper's value,
// while a privacy policy condition fails.
bool OptInDefinition::IsActiveOnCurrentPlatform(const IPlatform* platform) const {
    if (!restrictedToPlatforms.empty()) {
        const auto running = platform != nullptr ? platform->RuntimePlatform() : PlatformHelper::CurrentPlatform;
        if (std::ranges::find(restrictedToPlatforms, running) == restrictedToPlatforms.end()) {
            return false;
        }
    }
    return IsConditionMet(platform);
}

void OptInManager::InitDependencies(ApplicationManager& registry) {
    auto* platforms = registry.Get<PlatformSystem>();
    InitDependencies(platforms != nullptr ? platforms->Platform() : nullptr, registry.Get<SaveManager>());
}

void OptInManager::InitDependencies(const IPlatform* platform, SaveManager* saves) {
    platformSystem = platform;
    saveManager = saves;
}

void OptInManager::Init(ApplicationManager&) { Init(); }

void OptInManager::Init() {
    // The flag keeps a repeated Init from registering the handler twice; the maps below are
    // rebuilt each time.
    if (saveManager != nullptr && !registered) {
        saveManager->Register(SaveContext::AppData, *this);
        registered = true;
    }
    typeMap.clear();
    definitionMap.clear();
    for (const auto& definition : definitions) {
        // The map points into the definitions vector, so adding, removing or reordering
        // definitions requires another Init before the next lookup by key.
        definitionMap.insert_or_assign(definition.key, &definition);
        // The first definition of a type keeps it. A later one is reported and cannot be reached
        // by type, but is still found by its key and still asked.
        if (auto known = typeMap.find(definition.type); known != typeMap.end()) {
            Engine::Log::Error("{}.{} contains duplicate type {} - already set by {}, attempted to set by {}!", "OptInManager",
                               "definitions", EnumText(definition.type), known->second, definition.key);
        } else {
            typeMap.emplace(definition.type, definition.key);
        }
        // Overwrites any answer held for a question that is not asked here. Loading and
        // SetOptInValue both skip such questions, so this value stays, and HandleSave leaves it
        // out of the file.
        if (!definition.IsActiveOnCurrentPlatform(platformSystem)) {
            optInValues.insert_or_assign(definition.key, definition.defaultOnInvalidPlatform ? 1 : 0);
        }
    }
}

const OptInDefinition* OptInManager::FindDefinition(std::string_view key) const {
    auto found = definitionMap.find(key);
    return found != definitionMap.end() ? found->second : nullptr;
}

std::optional<int32_t> OptInManager::StoredValue(std::string_view key) const {
    auto found = optInValues.find(key);
    return found != optInValues.end() ? std::optional<int32_t>(found->second) : std::nullopt;
}

// No answer or -1 is missing, 1 never is, and 0 is missing only where acceptance is required.
bool OptInManager::IsMissing(const OptInDefinition& definition) const {
    const int32_t value = StoredValue(definition.key).value_or(Undecided);
    return value == Undecided || (value == 0 && definition.isAcceptRequired);
}

const OptInDefinition* OptInManager::NextMissingOptIn() const {
    for (const auto& definition : definitions) {
        if (definition.IsActiveOnCurrentPlatform(platformSystem) && IsMissing(definition)) {
            return &definition;
        }
    }
    return nullptr;
}

// While overriding, earlier answers are ignored and the definitions' order decides, not the order
// in which types were requested. Once the list is empty this returns null, even if other questions
// are still missing, until UnsetOverrides is called.
const OptInDefinition* OptInManager::NextTargetOptIn() const {
    if (!overrideOptIns) {
        return NextMissingOptIn();
    }
    for (const auto& definition : definitions) {
        if (std::ranges::find(currentOptInOverride, definition.type) != currentOptInOverride.end() &&
            definition.IsActiveOnCurrentPlatform(platformSystem)) {
            return &definition;
        }
    }
    return nullptr;
}

// The answers themselves arrive through HandleLoad, which needs Init to have registered this
// object. Without a save manager the result is false at once.
Engine::Task<bool> OptInManager::LoadAllChoices() {
    if (saveManager == nullptr) {
        co_return false;
    }
    auto loading = saveManager->LoadCleanAsync(SaveContext::AppData, -1, true);
    const SaveOperationResult result = co_await loading;
    co_return result == SaveOperationResult::Sucess;
}

// Merges by key: a stored answer replaces the held one, and a key the container lacks keeps its
// value. Unknown keys, questions not asked here and values other than 0 and 1 are dropped.
// Listeners are notified even when no entry could be read.
Engine::Task<> OptInManager::HandleLoad(SaveContext context, int, std::shared_ptr<IStorageContainerRead> container) {
    if (context != SaveContext::AppData) {
        co_return;
    }
    OptInChoicesData stored;
    if (container && container->TryReadEntry(SaveKey, stored)) {
        for (const auto& choice : stored.choices) {
            const OptInDefinition* definition = FindDefinition(choice.key);
            if (definition == nullptr || !definition->IsActiveOnCurrentPlatform(platformSystem)) {
                continue;
            }
            // A declined question that must be accepted is asked again.
            const bool counts = definition->isAcceptRequired ? choice.value == 1 : (choice.value == 0 || choice.value == 1);
            if (counts) {
                optInValues.insert_or_assign(choice.key, choice.value);
            }
        }
    }
    NotifyPropertyChanged("HandleLoad");
}

Engine::Task<> OptInManager::HandleSave(SaveContext context, int, std::shared_ptr<IStorageContainerWrite> container) {
    if (context != SaveContext::AppData || !container) {
        co_return;
    }
    OptInChoicesData stored;
    // Walking the definitions rather than the answers keeps keys without a definition and
    // undecided questions out of the file.
    for (const auto& definition : definitions) {
        const auto value = StoredValue(definition.key);
        if (definition.IsActiveOnCurrentPlatform(platformSystem) && value && (*value == 0 || *value == 1)) {
            stored.choices.push_back({definition.key, *value});
        }
    }
    container->WriteEntry(SaveKey, stored);
}

bool OptInManager::TryGetKeyForType(OptInType type, std::string& key) const {
    auto found = typeMap.find(type);
    if (found == typeMap.end()) {
        return false;
    }
    key = found->second;
    return true;
}

std::optional<std::string> OptInManager::GetKeyForType(OptInType type) const {
    std::string key;
    return TryGetKeyForType(type, key) ? std::optional<std::string>(key) : std::nullopt;
}

bool OptInManager::IsOptInActive(std::string_view key) const {
    const OptInDefinition* definition = FindDefinition(key);
    return definition != nullptr && definition->IsActiveOnCurrentPlatform(platformSystem);
}

// An absent answer compares unequal to 1, so undecided and declined both give false.
bool OptInManager::GetOptInValue(std::string_view key) const { return StoredValue(key) == 1; }

void OptInManager::SetOptInValue(std::string_view key, bool value) {
    const OptInDefinition* definition = FindDefinition(key);
    if (definition == nullptr) {
        return;
    }
    // Taken off the list before the platform check, so answering always moves the ask-again round
    // on, and before the notification, so a listener asking for the next question does not get
    // this one back.
    if (overrideOptIns) {
        std::erase(currentOptInOverride, definition->type);
    }
    if (!definition->IsActiveOnCurrentPlatform(platformSystem)) {
        return;
    }
    optInValues.insert_or_assign(std::string(key), value ? 1 : 0);
    NotifyPropertyChanged("SetOptInValue");
    if (saveManager != nullptr) {
        (void)AsyncHelper::LogExceptionIfFaulted(saveManager->SaveAsync(SaveContext::AppData, -1));
    }
}

// Types without a definition or not asked here are dropped. A type given twice is still asked
// once, because SetOptInValue erases all its copies. An empty result still turns overriding on,
// with nothing to ask.
void OptInManager::SetOverrideOptIns(const std::vector<OptInType>& types) {
    currentOptInOverride.clear();
    for (OptInType type : types) {
        std::string key;
        if (TryGetKeyForType(type, key) && IsOptInActive(key)) {
            currentOptInOverride.push_back(type);
        }
    }
    overrideOptIns = true;
}

void OptInManager::UnsetOverrides() {
    currentOptInOverride.clear();
    overrideOptIns = false;
}

}  // namespace Taviq::Kelvor
