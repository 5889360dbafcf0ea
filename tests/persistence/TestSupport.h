#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "engine/core/MainThread.h"
#include "engine/core/Task.h"

namespace Taviq::Kelvor::Testing {

/// A fresh folder under the system's temporary folder, removed afterwards.
class TempFolder {
public:
    TempFolder() {
        std::random_device random;
        path = std::filesystem::temp_directory_path() / ("kelvor-saves-" + std::to_string(random()) + std::to_string(random()));
        std::filesystem::create_directories(path);
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    [[nodiscard]] std::string Path() const { return path.string(); }
    [[nodiscard]] std::string File(const std::string& name) const { return (path / name).string(); }

    [[nodiscard]] std::string Read(const std::string& name) const {
        std::ifstream in(path / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    void Write(const std::string& name, std::string_view bytes) const {
        std::ofstream out(path / name, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    [[nodiscard]] bool Exists(const std::string& name) const { return std::filesystem::exists(path / name); }
    /// File names in the folder, sorted.
    [[nodiscard]] std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(path)) {
            names.push_back(entry.path().filename().string());
        }
        std::ranges::sort(names);
        return names;
    }

private:
    std::filesystem::path path;
};

/// Runs the main thread's queue, a tenth of a second of real time per round, until `task` ends.
template <class T>
decltype(auto) Await(const Engine::Task<T>& task, int rounds = 1000) {
    for (int i = 0; i < rounds && !task.IsDone(); ++i) {
        Engine::MainThread::RunPending(Engine::MainThread::Now() + 0.1);
    }
    EXPECT_TRUE(task.IsDone()) << "the task did not end";
    return task.Result();
}

inline const std::string kBom = "\xEF\xBB\xBF";

}  // namespace Taviq::Kelvor::Testing
