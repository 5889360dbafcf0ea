#pragma once

#include <memory>

#include "persistence/StorageSystem.h"

namespace Taviq::Kelvor {

/// The empty container: every read reports its key as missing, every write is dropped. A reset hands it to every
/// load handler, which sends each manager to its defaults.
class NullContainer final : public IStorageContainer {
public:
    [[nodiscard]] int32_t FileFormatVersion() const override { return -1; }

protected:
    bool ReadRaw(std::string_view, EntryShape, const std::function<void(JsonValue)>&) override { return false; }
    void WriteRaw(std::string_view, EntryShape, const std::function<void(JsonWriter&)>&) override {}
};

/// Stores nothing: the game runs on defaults and every save succeeds without effect.
class NullStorageSystem final : public IStorageSystem {
public:
    [[nodiscard]] float SaveRateLimt() const override { return 0; }
    Engine::Task<SaveOperationResult> Backup(std::string) override { return Engine::Task<SaveOperationResult>::FromResult(Sucess()); }
    [[nodiscard]] int GetBackupDepth(const std::string&) override { return 0; }
    Engine::Task<> RestoreBackup(std::string, int) override { return Engine::Task<>::Completed(); }
    Engine::Task<OpenResult<IStorageContainerRead>> OpenRead(std::string, int) override;
    Engine::Task<> CloseRead(std::shared_ptr<IStorageContainerRead>) override { return Engine::Task<>::Completed(); }
    Engine::Task<OpenResult<IStorageContainerWrite>> OpenWrite(std::string) override;
    Engine::Task<> CloseWrite(std::shared_ptr<IStorageContainerWrite>) override { return Engine::Task<>::Completed(); }
    Engine::Task<> InvalidateWrite(std::string) override { return Engine::Task<>::Completed(); }
    Engine::Task<SaveOperationResult> Delete(std::string, bool) override { return Engine::Task<SaveOperationResult>::FromResult(Sucess()); }

private:
    static SaveOperationResult Sucess() { return SaveOperationResult::Sucess; }
};

}  // namespace Taviq::Kelvor
