#pragma once

#include <map>
#include <memory>
#include <string>
#include <variant>

#include "persistence/StorageSystem.h"

namespace Taviq::Kelvor {

/// Turns values into text and back, for stores that keep text.
class ISerializer {
public:
    virtual ~ISerializer() = default;
    virtual void Deserialize(std::string_view text, const std::function<void(JsonValue)>& read) = 0;
    [[nodiscard]] virtual std::string Seialize(const std::function<void(JsonWriter&)>& write) = 0;
};

/// Values as the save files' JSON text.
class JSONSerializer final : public ISerializer {
public:
    void Deserialize(std::string_view text, const std::function<void(JsonValue)>& read) override;
    [[nodiscard]] std::string Seialize(const std::function<void(JsonWriter&)>& write) override;
};

/// A key-value preferences store with slots for integers, floats and text.
class IKeyValueStore {
public:
    virtual ~IKeyValueStore() = default;
    [[nodiscard]] virtual bool HasKey(const std::string& key) const = 0;
    [[nodiscard]] virtual int32_t GetInt(const std::string& key) const = 0;  ///< 0 when absent
    [[nodiscard]] virtual float GetFloat(const std::string& key) const = 0;  ///< 0 when absent
    [[nodiscard]] virtual std::string GetString(const std::string& key) const = 0;
    virtual void SetInt(const std::string& key, int32_t value) = 0;
    virtual void SetFloat(const std::string& key, float value) = 0;
    virtual void SetString(const std::string& key, std::string value) = 0;
    /// Writes the store out.
    virtual void Save() = 0;
};

/// A preferences store in memory, until the engine has one of its own.
class MemoryKeyValueStore final : public IKeyValueStore {
public:
    [[nodiscard]] bool HasKey(const std::string& key) const override { return values.contains(key); }
    [[nodiscard]] int32_t GetInt(const std::string& key) const override;
    [[nodiscard]] float GetFloat(const std::string& key) const override;
    [[nodiscard]] std::string GetString(const std::string& key) const override;
    void SetInt(const std::string& key, int32_t value) override { values[key] = value; }
    void SetFloat(const std::string& key, float value) override { values[key] = value; }
    void SetString(const std::string& key, std::string value) override { values[key] = std::move(value); }
    void Save() override { ++saves; }
    int saves = 0;

private:
    std::map<std::string, std::variant<int32_t, float, std::string>> values;
};

/// One context's entries in the preferences store: "{prefix}_{key}", small numbers in their native slots and
/// everything else as text.
class PlayerPrefsStorageContainer final : public IStorageContainer {
public:
    PlayerPrefsStorageContainer(std::string prefix, std::shared_ptr<ISerializer> serializer, std::shared_ptr<IKeyValueStore> store);
    [[nodiscard]] int32_t FileFormatVersion() const override { return fileFormatVersion; }
    void SetFileFormatVersion(int32_t value) { fileFormatVersion = value; }

protected:
    bool ReadRaw(std::string_view key, EntryShape shape, const std::function<void(JsonValue)>& read) override;
    void WriteRaw(std::string_view key, EntryShape shape, const std::function<void(JsonWriter&)>& write) override;

private:
    std::string prefix;
    std::shared_ptr<ISerializer> serializer;
    std::shared_ptr<IKeyValueStore> store;
    int32_t fileFormatVersion = -1;
};

/// Keeps contexts in the preferences store instead of files. It has no copies and reports a depth of 0, so loads
/// never open it; no platform uses it yet.
class PlayerPrefsStorageSystem final : public IStorageSystem {
public:
    PlayerPrefsStorageSystem(std::shared_ptr<ISerializer> serializer, std::shared_ptr<IKeyValueStore> store)
        : serializer(std::move(serializer)), store(std::move(store)) {}

    [[nodiscard]] float SaveRateLimt() const override { return 0; }
    Engine::Task<SaveOperationResult> Backup(std::string) override { return Done(); }
    [[nodiscard]] int GetBackupDepth(const std::string&) override { return 0; }
    Engine::Task<> RestoreBackup(std::string, int) override { return Engine::Task<>::Completed(); }
    Engine::Task<OpenResult<IStorageContainerRead>> OpenRead(std::string fileName, int) override;
    Engine::Task<> CloseRead(std::shared_ptr<IStorageContainerRead>) override { return Engine::Task<>::Completed(); }
    Engine::Task<OpenResult<IStorageContainerWrite>> OpenWrite(std::string fileName) override;
    Engine::Task<> CloseWrite(std::shared_ptr<IStorageContainerWrite>) override;
    Engine::Task<> InvalidateWrite(std::string) override { return Engine::Task<>::Completed(); }
    Engine::Task<SaveOperationResult> Delete(std::string, bool) override { return Done(); }

private:
    static Engine::Task<SaveOperationResult> Done() { return Engine::Task<SaveOperationResult>::FromResult(SaveOperationResult::Sucess); }

    std::shared_ptr<ISerializer> serializer;
    std::shared_ptr<IKeyValueStore> store;
};

}  // namespace Taviq::Kelvor
