#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/SerialWorker.h"
#include "persistence/FileStreamStorageContainer.h"
#include "persistence/StorageSystem.h"

namespace Taviq::Kelvor {

/// The file-system functions a file storage uses. Every failure of the file system throws. Reading and writing
/// whole files go through here too, so that a test can stand in a full or read-only disk.
class IIOFunctionLibrary {
public:
    virtual ~IIOFunctionLibrary() = default;
    [[nodiscard]] virtual bool DirectoryExists(const std::string& dir) = 0;
    /// Creates the folder with its missing parents.
    virtual bool DirectoryCreate(const std::string& dir) = 0;
    [[nodiscard]] virtual bool HasDirectoryGetFiles() const = 0;
    /// Full paths of the files directly in `dir` whose names match `pattern`, where "*" stands for any run of
    /// characters.
    [[nodiscard]] virtual std::vector<std::string> DirectoryGetFiles(const std::string& dir, const std::string& pattern) = 0;
    [[nodiscard]] virtual bool FileExists(const std::string& file) = 0;
    virtual bool FileDelete(const std::string& file) = 0;
    /// Renames, replacing `dest` when it exists.
    virtual bool FileMove(const std::string& src, const std::string& dest) = 0;
    [[nodiscard]] virtual std::string FileReadAll(const std::string& file) = 0;
    /// Creates or empties the file for writing.
    [[nodiscard]] virtual std::unique_ptr<IFileSink> FileCreate(const std::string& file) = 0;
    /// Makes renames and creations inside `dir` survive a power cut.
    virtual void DirectorySync(const std::string& dir) = 0;
};

/// The device's file system.
class SystemIOFunctionLibrary : public IIOFunctionLibrary {
public:
    [[nodiscard]] bool DirectoryExists(const std::string& dir) override;
    bool DirectoryCreate(const std::string& dir) override;
    [[nodiscard]] bool HasDirectoryGetFiles() const override { return true; }
    [[nodiscard]] std::vector<std::string> DirectoryGetFiles(const std::string& dir, const std::string& pattern) override;
    [[nodiscard]] bool FileExists(const std::string& file) override;
    bool FileDelete(const std::string& file) override;
    bool FileMove(const std::string& src, const std::string& dest) override;
    [[nodiscard]] std::string FileReadAll(const std::string& file) override;
    [[nodiscard]] std::unique_ptr<IFileSink> FileCreate(const std::string& file) override;
    void DirectorySync(const std::string& dir) override;
};

/// True when `name` matches `pattern`, where "*" stands for any run of characters.
[[nodiscard]] bool MatchesFilePattern(std::string_view name, std::string_view pattern);

/// Keeps each context as a JSON file in one folder, with two numbered copies of earlier saves: the main file
/// "{name}.save" and copies "{name}.1.save", "{name}.2.save", the newest first.
///
/// A save is gathered in memory, then written under a temporary name that no listing matches ("{name}.save.tmp"),
/// put on the disk, and only then renamed over the main file. So an interrupted or failed save never replaces the
/// main file: the last finished save always survives.
///
/// Everything that changes the folder (rotating the copies, writing, restoring, deleting) runs on a writer thread of
/// the storage's own, one step after another in the order given, so that no frame waits for the disk and a later
/// save of a file never lands before an earlier one. Each step's task ends when it is on the disk, with the file
/// system's error, naming the file, when it failed. Reading and listing first wait for the steps given before, so a
/// load right after a save sees it. The storage finishes every step given before it goes.
class FileStorageSystemBase : public IStorageSystem {
public:
    static constexpr int MaxBackupCount = 3;  ///< files of a context in all: the main file and two copies

    FileStorageSystemBase(std::unique_ptr<IIOFunctionLibrary> io, std::string baseDir, bool createDir);

    [[nodiscard]] const std::string& BaseDir() const { return baseDir; }

    [[nodiscard]] float SaveRateLimt() const override { return 0; }
    Engine::Task<SaveOperationResult> Backup(std::string fileName) override;
    /// Waits for the writer's steps first.
    [[nodiscard]] int GetBackupDepth(const std::string& fileName) override;
    /// When a failed save left no main file, copy k takes its place.
    Engine::Task<> RestoreBackup(std::string fileName, int backupDepth) override;
    Engine::Task<OpenResult<IStorageContainerRead>> OpenRead(std::string fileName, int backupDepth) override;
    Engine::Task<> CloseRead(std::shared_ptr<IStorageContainerRead> container) override;
    Engine::Task<OpenResult<IStorageContainerWrite>> OpenWrite(std::string fileName) override;
    /// Finishes the file in memory; the writer puts it on the disk and renames it over the main file.
    Engine::Task<> CloseWrite(std::shared_ptr<IStorageContainerWrite> container) override;
    /// Removes the unfinished file of a failed save.
    Engine::Task<> InvalidateWrite(std::string fileName) override;
    Engine::Task<SaveOperationResult> Delete(std::string fileName, bool deleteBackup) override;

    [[nodiscard]] std::string GetFilePath(const std::string& fileName, int backupDepth) const;
    [[nodiscard]] static std::string GetFilePath(const std::string& dir, const std::string& fileName, int backupDepth);
    /// The file being written by a save of that name.
    [[nodiscard]] std::string GetWritePath(const std::string& fileName) const;
    /// Which context and index a listed file belongs to: "Profile0.2.save" is Profile0 and 2, "Profile0.save"
    /// Profile0 and 0. False for names that do not end in ".save".
    [[nodiscard]] static bool GetFileInfo(const std::string& path, std::string& fileName, int& backupDepth);
    /// Waits for the writer's steps first.
    [[nodiscard]] std::vector<std::string> GetAllBackupFiles(const std::string& fileName);

private:
    // The steps, run on the writer thread.
    [[nodiscard]] std::vector<std::string> ListBackupFiles(const std::string& fileName);
    SaveOperationResult BackupNow(const std::string& fileName);
    void RenameBackupIndex(const std::string& source, const std::string& fileName, int backupDepth);
    void RestoreNow(const std::string& fileName, int backupDepth);
    void WriteNow(const std::string& fileName, const std::string& bytes);
    void InvalidateNow(const std::string& fileName);
    SaveOperationResult DeleteNow(const std::string& fileName, bool deleteBackup);

    std::unique_ptr<IIOFunctionLibrary> io;
    std::string baseDir;
    Engine::SerialWorker writer;  ///< last, so that it finishes its steps while the rest is still there
};

/// The file storage on the device's file system.
class SystemIOStorageSystem final : public FileStorageSystemBase {
public:
    SystemIOStorageSystem(std::string baseDir, bool createDir)
        : FileStorageSystemBase(std::make_unique<SystemIOFunctionLibrary>(), std::move(baseDir), createDir) {}
};

}  // namespace Taviq::Kelvor
