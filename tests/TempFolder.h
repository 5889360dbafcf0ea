#pragma once

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace Taviq::Kelvor::Testing {

/// A fresh, empty folder of this test program's own under the system's temporary folder, removed with everything
/// in it when it goes. Its name holds the process id and a count, so test programs running side by side, and two
/// folders of one program, never meet.
class TempFolder {
public:
    explicit TempFolder(std::string_view tag = "test")
        : path(std::filesystem::temp_directory_path() /
               ("kelvor-" + std::string(tag) + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++))) {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
        std::filesystem::create_directories(path);
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    [[nodiscard]] const std::filesystem::path& Dir() const { return path; }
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
    static inline std::atomic<int> counter = 0;
    std::filesystem::path path;
};

}  // namespace Taviq::Kelvor::Testing
