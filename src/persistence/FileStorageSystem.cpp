/*
 * Stores save files on a POSIX file system and turns each change to the save folder into a step
 * for one writer thread. The public calls capture their arguments by value and hand the matching
 * `...Now` method to `writer`, so these methods run one at a time and may touch the folder without
 * a lock. `OpenRead` and `GetAllBackupFiles` drain that queue first and then work on the calling
 * thread. A save passes through `OpenWrite`, which only gathers bytes in memory, then `CloseWrite`
 * and `WriteNow`. Errors travel as exceptions carrying the system's error code.
 */
#include "persistence/FileStorageSystem.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "engine/core/Log.h"

namespace Taviq::Kelvor {
namespace {

namespace fs = std::filesystem;

// Reads `errno` as it stands, so nothing that could change it may run between the failed call and
// this one.
[[noreturn]] void ThrowErrno(std::string_view what, const std::string& path) {
    throw std::system_error(errno, std::generic_category(), fmt::format("{} '{}'", what, path));
}

/// Writes a file through its descriptor, so that `Commit` can put it on the disk before it is renamed.
class PosixFileSink final : public IFileSink {
public:
    // The parameter has been moved from by the time the body runs, hence `this->path`. When
    // opening fails the destructor does not run, and there is no descriptor to close.
    explicit PosixFileSink(std::string path) : path(std::move(path)) {
        fd = ::open(this->path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0) {
            ThrowErrno("cannot create", this->path);
        }
    }
    // Closes the descriptor only when `Commit` did not get that far, as when a write threw.
    ~PosixFileSink() override {
        if (fd >= 0) {
            ::close(fd);
        }
    }
    // A copy would close the same descriptor a second time.
    PosixFileSink(const PosixFileSink&) = delete;
    PosixFileSink& operator=(const PosixFileSink&) = delete;

    // `write` may take fewer bytes than offered, so the loop goes on with the rest: of 10 bytes
    // with 4 taken, the next call offers 6. A signal that interrupts the call before any byte is
    // taken leads to a retry, not an error.
    void Write(std::string_view bytes) override {
        while (!bytes.empty()) {
            ssize_t written = ::write(fd, bytes.data(), bytes.size());
            if (written < 0) {
                if (errno == EINTR) {
                    continue;
                }
                ThrowErrno("cannot write", path);
            }
            bytes.remove_prefix(static_cast<size_t>(written));
        }
    }

    void Commit() override {
        if (::fsync(fd) != 0) {
            ThrowErrno("cannot flush", path);
        }
        // The member is cleared before closing, so that the destructor does not close the number
        // again if `close` fails; by then it could belong to another open file.
        int closing = fd;
        fd = -1;
        if (::close(closing) != 0) {
            ThrowErrno("cannot close", path);
        }
    }

private:
    std::string path;
    int fd = -1;
};

}  // namespace

// On a mismatch the last star takes one more character and matching resumes behind it. With
// "a.*.save" and "a.1.save" the star first takes nothing, "." fails against "1", the star takes
// "1", and the rest fits. "a.save" does not match, as the pattern needs two dots.
bool MatchesFilePattern(std::string_view name, std::string_view pattern) {
    // Greedy matching with one back-tracking point, enough for patterns made of literals and stars.
    size_t n = 0, p = 0, starP = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (p < pattern.size() && pattern[p] == name[n]) {
            ++p;
            ++n;
        } else if (starP != std::string_view::npos) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    // Stars left over at the end of the pattern match an empty run.
    while (p < pattern.size() && pattern[p] == '*') {
        ++p;
    }
    return p == pattern.size();
}

bool SystemIOFunctionLibrary::DirectoryExists(const std::string& dir) { return fs::is_directory(dir); }

// `create_directories` returns false for a folder that already exists, so its result is not passed
// on; a real failure throws.
bool SystemIOFunctionLibrary::DirectoryCreate(const std::string& dir) {
    fs::create_directories(dir);
    return true;
}

std::vector<std::string> SystemIOFunctionLibrary::DirectoryGetFiles(const std::string& dir, const std::string& pattern) {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (entry.is_regular_file() && MatchesFilePattern(entry.path().filename().string(), pattern)) {
            found.push_back(entry.path().string());
        }
    }
    // A directory iterator gives no fixed order; sorting makes the listing repeatable.
    std::ranges::sort(found);
    return found;
}

bool SystemIOFunctionLibrary::FileExists(const std::string& file) { return fs::is_regular_file(file); }

// Deleting a file that is not there also counts as success, as `fs::remove` throws only on a real
// error.
bool SystemIOFunctionLibrary::FileDelete(const std::string& file) {
    fs::remove(file);
    return true;
}

bool SystemIOFunctionLibrary::FileMove(const std::string& src, const std::string& dest) {
    fs::rename(src, dest);
    return true;
}

std::string SystemIOFunctionLibrary::FileReadAll(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        ThrowErrno("cannot open", file);
    }
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        ThrowErrno("cannot read", file);
    }
    return bytes;
}

std::unique_ptr<IFileSink> SystemIOFunctionLibrary::FileCreate(const std::string& file) { return std::make_unique<PosixFileSink>(file); }

void SystemIOFunctionLibrary::DirectorySync(const std::string& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        ThrowErrno("cannot open the folder", dir);
    }
    int synced = ::fsync(fd);
    // `close` may overwrite `errno`, so the value left by `fsync` is kept across it for the check
    // and the message below.
    int error = errno;
    ::close(fd);
    errno = error;
    // `EINVAL` means that the file system cannot sync a folder, which is let pass.
    if (synced != 0 && errno != EINVAL) {
        ThrowErrno("cannot flush the folder", dir);
    }
}

FileStorageSystemBase::FileStorageSystemBase(std::unique_ptr<IIOFunctionLibrary> io, std::string baseDir, bool createDir)
    : io(std::move(io)), baseDir(std::move(baseDir)) {
    if (createDir && !this->io->DirectoryExists(this->baseDir)) {
        this->io->DirectoryCreate(this->baseDir);
    }
}

std::string FileStorageSystemBase::GetFilePath(const std::string& fileName, int backupDepth) const {
    return GetFilePath(baseDir, fileName, backupDepth);
}

std::string FileStorageSystemBase::GetFilePath(const std::string& dir, const std::string& fileName, int backupDepth) {
    std::string name = backupDepth == 0 ? fileName + ".save" : fmt::format("{}.{}.save", fileName, backupDepth);
    return (fs::path(dir) / name).string();
}

// The temporary file lies in the same folder as the main file, so the final rename stays within
// one file system.
std::string FileStorageSystemBase::GetWritePath(const std::string& fileName) const { return GetFilePath(fileName, 0) + ".tmp"; }

// The name is cut at its dots and read from the end: "a.b.2.save" gives "a.b" and 2, while
// "a.b.save" gives "a.b" and 0, since "b" is no number. On false the outputs are left as an empty
// name and 0.
bool FileStorageSystemBase::GetFileInfo(const std::string& path, std::string& fileName, int& backupDepth) {
    std::string name = fs::path(path).filename().string();
    std::vector<std::string> pieces;
    size_t start = 0;
    while (true) {
        size_t dot = name.find('.', start);
        pieces.push_back(name.substr(start, dot - start));
        if (dot == std::string::npos) {
            break;
        }
        start = dot + 1;
    }
    fileName.clear();
    backupDepth = 0;
    if (pieces.size() < 2 || pieces.back() != "save") {
        return false;
    }
    auto join = [&](size_t count) {
        std::string joined;
        for (size_t i = 0; i < count; ++i) {
            joined += (i ? "." : "") + pieces[i];
        }
        return joined;
    };
    int32_t index = 0;
    if (pieces.size() >= 3 && Detail::ParseInteger(pieces[pieces.size() - 2], index)) {
        backupDepth = index;
        fileName = join(pieces.size() - 2);
    } else {
        fileName = join(pieces.size() - 1);
    }
    return true;
}

std::vector<std::string> FileStorageSystemBase::GetAllBackupFiles(const std::string& fileName) {
    writer.Drain();
    return ListBackupFiles(fileName);
}

// Does not drain the writer, because `BackupNow` calls it from a writer step, which would then
// wait for itself.
std::vector<std::string> FileStorageSystemBase::ListBackupFiles(const std::string& fileName) {
    std::vector<std::string> files;
    if (io->HasDirectoryGetFiles()) {
        files = io->DirectoryGetFiles(baseDir, fileName + ".save");
        auto copies = io->DirectoryGetFiles(baseDir, fileName + ".*.save");
        files.insert(files.end(), copies.begin(), copies.end());
        return files;
    }
    // Without a listing function the indices are probed from 0 up to the first gap, so a missing
    // main file gives an empty list.
    for (int k = 0;; ++k) {
        std::string path = GetFilePath(baseDir, fileName, k);
        if (!io->FileExists(path)) {
            break;
        }
        files.push_back(path);
    }
    return files;
}

// Counts files, the main one included: a main file with one copy gives 2.
int FileStorageSystemBase::GetBackupDepth(const std::string& fileName) { return static_cast<int>(GetAllBackupFiles(fileName).size()); }

Engine::Task<SaveOperationResult> FileStorageSystemBase::Backup(std::string fileName) {
    return writer.Run([this, fileName = std::move(fileName)] { return BackupNow(fileName); });
}

SaveOperationResult FileStorageSystemBase::BackupNow(const std::string& fileName) {
    std::vector<std::pair<int, std::string>> pairs;
    for (auto& path : ListBackupFiles(fileName)) {
        std::string name;
        int index = 0;
        // The pattern also lets through longer names such as "Profile0.x.save"; comparing the
        // parsed name drops them.
        if (GetFileInfo(path, name, index) && name == fileName) {
            pairs.emplace_back(index, std::move(path));
        }
    }
    // Sorted by number, because in text order "10" would come before "2".
    std::ranges::stable_sort(pairs, {}, &std::pair<int, std::string>::first);
    // Goes from the oldest down, so each target is vacated before it is filled. With files 0, 1
    // and 2, file 2 is deleted, 1 becomes 2 and 0 becomes 1, leaving no main file until the next
    // `WriteNow`. The new index comes from the position in the list: with only 1 and 2 present,
    // both keep their places, so repeating a backup after a failed save loses no copy.
    for (int i = static_cast<int>(pairs.size()) - 1; i >= 0; --i) {
        int newIndex = i + 1;
        if (newIndex < MaxBackupCount) {
            RenameBackupIndex(pairs[i].second, fileName, newIndex);
        } else if (io->FileExists(pairs[i].second)) {
            io->FileDelete(pairs[i].second);
        }
    }
    return SaveOperationResult::Sucess;
}

void FileStorageSystemBase::RenameBackupIndex(const std::string& source, const std::string& fileName, int backupDepth) {
    std::string destination = GetFilePath(baseDir, fileName, backupDepth);
    if (destination != source) {
        io->FileMove(source, destination);
    }
}

Engine::Task<> FileStorageSystemBase::RestoreBackup(std::string fileName, int backupDepth) {
    return writer.Run([this, fileName = std::move(fileName), backupDepth] { RestoreNow(fileName, backupDepth); });
}

// Fills the gap that `BackupNow` leaves when the save after it fails. The copy is moved, not
// duplicated, so its index is free afterwards. Depth 0 without a main file throws like any missing
// copy.
void FileStorageSystemBase::RestoreNow(const std::string& fileName, int backupDepth) {
    std::string main = GetFilePath(fileName, 0);
    if (io->FileExists(main)) {
        return;  // the main file is a finished save: nothing to restore
    }
    std::string copy = GetFilePath(fileName, backupDepth);
    if (!io->FileExists(copy)) {
        throw std::runtime_error(fmt::format("there is no copy {} of {}", backupDepth, fileName));
    }
    io->FileMove(copy, main);
    io->DirectorySync(baseDir);
}

Engine::Task<OpenResult<IStorageContainerRead>> FileStorageSystemBase::OpenRead(std::string fileName, int backupDepth) {
    writer.Drain();
    std::string path = GetFilePath(fileName, backupDepth);
    // A missing file is an expected result, reported with a null container; a file that exists but
    // cannot be read throws.
    if (!io->FileExists(path)) {
        co_return OpenResult<IStorageContainerRead>{SaveOperationResult::ErrorUnknown, nullptr};
    }
    auto reader = std::make_shared<FileStreamStorageContainerReader>(io->FileReadAll(path));
    reader->Begin();
    co_return OpenResult<IStorageContainerRead>{SaveOperationResult::Sucess, std::move(reader)};
}

Engine::Task<> FileStorageSystemBase::CloseRead(std::shared_ptr<IStorageContainerRead> container) {
    if (auto* reader = dynamic_cast<FileStreamStorageContainerReader*>(container.get())) {
        reader->End();
    }
    co_return;
}

Engine::Task<OpenResult<IStorageContainerWrite>> FileStorageSystemBase::OpenWrite(std::string fileName) {
    auto file = std::make_shared<FileStreamStorageContainerWriter>(std::move(fileName));
    file->Begin();
    co_return OpenResult<IStorageContainerWrite>{SaveOperationResult::Sucess, std::move(file)};
}

// An ordinary function rather than a coroutine: the file is finished and its step handed to the
// writer before the call returns, so saves queue in the order of the calls. A container of another
// type is ignored.
Engine::Task<> FileStorageSystemBase::CloseWrite(std::shared_ptr<IStorageContainerWrite> container) {
    auto* file = dynamic_cast<FileStreamStorageContainerWriter*>(container.get());
    if (file == nullptr) {
        return Engine::Task<>::Completed();
    }
    file->End();
    return writer.Run([this, fileName = file->FileName(), bytes = file->TakeFile()] { WriteNow(fileName, bytes); });
}

void FileStorageSystemBase::WriteNow(const std::string& fileName, const std::string& bytes) {
    std::string written = GetWritePath(fileName);
    auto sink = io->FileCreate(written);
    sink->Write(bytes);
    // The bytes must be on the disk before the rename; otherwise a power cut could leave the main
    // name on an incomplete file. If anything up to here throws, the main name is untouched and
    // the temporary file stays for `InvalidateNow` to remove.
    sink->Commit();
    io->FileMove(written, GetFilePath(fileName, 0));
    io->DirectorySync(baseDir);
}

Engine::Task<> FileStorageSystemBase::InvalidateWrite(std::string fileName) {
    return writer.Run([this, fileName = std::move(fileName)] { InvalidateNow(fileName); });
}

void FileStorageSystemBase::InvalidateNow(const std::string& fileName) {
    std::string written = GetWritePath(fileName);
    if (io->FileExists(written)) {
        io->FileDelete(written);
    }
}

Engine::Task<SaveOperationResult> FileStorageSystemBase::Delete(std::string fileName, bool deleteBackup) {
    return writer.Run([this, fileName = std::move(fileName), deleteBackup] { return DeleteNow(fileName, deleteBackup); });
}

// A context without files also gives success. When `deleteBackup` is false the numbered copies
// stay, and `RestoreNow` can still bring one back.
SaveOperationResult FileStorageSystemBase::DeleteNow(const std::string& fileName, bool deleteBackup) {
    std::string main = GetFilePath(fileName, 0);
    if (io->FileExists(main)) {
        io->FileDelete(main);
    }
    if (deleteBackup) {
        for (const auto& copy : io->DirectoryGetFiles(baseDir, fileName + ".*.save")) {
            if (io->FileExists(copy)) {
                io->FileDelete(copy);
            }
        }
    }
    return SaveOperationResult::Sucess;
}

}  // namespace Taviq::Kelvor
