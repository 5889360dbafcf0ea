#pragma once

#include <any>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "services/CloudApp.h"

namespace Taviq::Kelvor {

/// What `services.json` in the stand-ins' folder says a call of that name answers; `fallback` when it says
/// nothing or cannot be read (which is one error naming the file).
[[nodiscard]] std::string ScriptedAnswer(const std::filesystem::path& folder, std::string_view call, std::string_view fallback);

/// The phone's online services played by files in a folder, for the desktop and for tests; nothing leaves the
/// machine. Every answer comes a frame later at the earliest, as a server's would.
///
/// - `config.json`: the remote configuration, an object of keys and plain values, read at each fetch.
/// - `database.json`: the remote tree, an object whose members are the nodes; read at each read. When the folder
///   has none, the packaged sample given at construction stands in.
/// - `services.json` (optional): how each call answers, for trying failures: `"dependencies"` a status name, and
///   `"fetch"`, `"signIn"`, `"read"` each one of "answers" (the default), "fails", "cancels" or "never".
///
/// A read of the tree takes `readLatency` of real time, as a request across the network does; everything else
/// answers a frame later. A file that cannot be read is one error naming it, and the call that needed it fails.
class LocalCloudApp : public ICloudApp {
public:
    explicit LocalCloudApp(std::filesystem::path folder, std::filesystem::path sampleDatabase = {});

    Engine::Task<CloudDependencyStatus> CheckAndFixDependencies() override;
    Engine::Task<> EnsureConfigInitialized() override;
    Engine::Task<bool> FetchAndActivate() override;
    [[nodiscard]] const std::map<std::string, std::string>& ActiveConfigValues() const override { return *activeValues; }
    Engine::Task<CloudUser> SignInAnonymously() override;
    Engine::Task<DataSnapshot> ReadOnce(std::string path) override;

    [[nodiscard]] const std::filesystem::path& Folder() const { return folder; }
    double readLatency = 0.5;  ///< s of real time
    /// Calls answered so far: fetches, sign-ins and reads.
    [[nodiscard]] int Fetches() const { return fetches; }
    [[nodiscard]] int SignIns() const { return signIns; }
    [[nodiscard]] int Reads() const { return reads; }

private:
    enum class Answer { Answers, Fails, Cancels, Never };
    [[nodiscard]] Answer AnswerFor(std::string_view call) const;

    std::filesystem::path folder;
    std::filesystem::path sampleDatabase;
    /// Shared with the answer on its way, which may arrive after this object is gone.
    std::shared_ptr<std::map<std::string, std::string>> activeValues = std::make_shared<std::map<std::string, std::string>>();
    int fetches = 0;
    int signIns = 0;
    int reads = 0;
    /// The completion sources of the requests that "never" answer, kept open until this object is gone.
    std::vector<std::any> unanswered;
};

}  // namespace Taviq::Kelvor
