#pragma once

#include <memory>
#include <string>
#include <utility>

#include "engine/core/Task.h"
#include "persistence/SaveTypes.h"
#include "persistence/StorageContainer.h"

namespace Taviq::Kelvor {

/// A result code with the container it opened, if any; the caller hands the container back when done and uses it no more.
template <class Container>
struct OpenResult {
    SaveOperationResult result = SaveOperationResult::None;
    std::shared_ptr<Container> container;
};

/// Where the save manager keeps its files. The platform picks one. `fileName` is a context's name without folder or
/// extension; an index is 0 for the main file and k for copy k. Expected situations are answered with a code,
/// everything else fails the task.
class IStorageSystem {
public:
    virtual ~IStorageSystem() = default;

    /// Least time between two saves; 0 means no limit.
    [[nodiscard]] virtual float SaveRateLimt() const = 0;  ///< s
    /// Makes the present file copy 1 and the copies older ones, before a save.
    virtual Engine::Task<SaveOperationResult> Backup(std::string fileName) = 0;
    /// The number of stored files of that name: the main file and its copies.
    [[nodiscard]] virtual int GetBackupDepth(const std::string& fileName) = 0;
    virtual Engine::Task<> RestoreBackup(std::string fileName, int backupDepth) = 0;
    virtual Engine::Task<OpenResult<IStorageContainerRead>> OpenRead(std::string fileName, int backupDepth) = 0;
    virtual Engine::Task<> CloseRead(std::shared_ptr<IStorageContainerRead> container) = 0;
    virtual Engine::Task<OpenResult<IStorageContainerWrite>> OpenWrite(std::string fileName) = 0;
    virtual Engine::Task<> CloseWrite(std::shared_ptr<IStorageContainerWrite> container) = 0;
    /// Drops what a failed save had written.
    virtual Engine::Task<> InvalidateWrite(std::string fileName) = 0;
    virtual Engine::Task<SaveOperationResult> Delete(std::string fileName, bool deleteBackup) = 0;
};

}  // namespace Taviq::Kelvor
