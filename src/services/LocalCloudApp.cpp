/*
 * Plays the online services from JSON files in a folder and delivers the answers through the main
 * thread. Fetching, signing in and reading first ask the script how the request shall end; data
 * comes from disk during the call and only its delivery waits. A fetch shares the active values
 * with its posted delivery, which replaces them before it completes the task. Broken data files
 * are logged and give a faulted task, while a broken script is logged and the fallback answer is
 * used.
 */
#include "services/LocalCloudApp.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/text/Json.h"

namespace Taviq::Kelvor {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kConfigFile = "config.json";
constexpr std::string_view kDatabaseFile = "database.json";
constexpr std::string_view kScriptFile = "services.json";

/// Runs `work` at a later frame than this one: twice through the main thread's queue, whose second round is never
/// drained in the frame that posted the first.
void NextFrame(std::function<void()> work) {
    // Both steps move the work along, and `mutable` is what allows that; it would be copied
    // otherwise.
    Engine::MainThread::Post([work = std::move(work)]() mutable { Engine::MainThread::Post(std::move(work)); });
}

template <class T>
Engine::Task<T> Later(T value) {
    // The posted work holds a copy of the source, so the caller has its task in hand before the
    // answer is set.
    Engine::TaskCompletionSource<T> source;
    NextFrame([source, value = std::move(value)]() mutable { source.SetResult(std::move(value)); });
    return source.GetTask();
}

template <class T>
Engine::Task<T> LaterError(std::string why) {
    Engine::TaskCompletionSource<T> source;
    // The reason travels as a std::runtime_error, so whoever awaits the task can read it from
    // `what()`.
    NextFrame([source, why = std::move(why)]() mutable { source.SetError(std::make_exception_ptr(std::runtime_error(why))); });
    return source.GetTask();
}

template <class T>
Engine::Task<T> LaterCancelled() {
    Engine::TaskCompletionSource<T> source;
    NextFrame([source]() mutable { source.SetCancelled(); });
    return source.GetTask();
}

/// A request that is never answered stays open for as long as the services do, as a server that never answers keeps
/// the connection: whoever awaits it is let go when the services are.
template <class T>
Engine::Task<T> Unanswered(std::vector<std::any>& open) {
    Engine::TaskCompletionSource<T> source;
    // The list holds std::any because requests with different answer types share it.
    open.emplace_back(source);
    return source.GetTask();
}

/// A file's JSON, none when it does not exist; throws with the file's name when it is broken.
std::optional<Engine::Json::Value> ReadIfThere(const fs::path& path) {
    std::error_code missing;
    // With the error code, a path that cannot be examined counts as absent and does not throw.
    if (!fs::exists(path, missing)) {
        return std::nullopt;
    }
    std::string text = Engine::Json::ReadFileText(path, path.string());
    Engine::Json::Document document(text, path.string());
    return document.Root();
}

/// A plain value as the services hand it out: text as it is, numbers and flags as written; none for a node.
std::optional<std::string> PlainText(const Engine::Json::Value& value) {
    if (value.is_string()) {
        return value.get<std::string>();
    }
    if (value.is_number() || value.is_boolean()) {
        return value.dump();
    }
    // Arrays and null end here too, not only objects.
    return std::nullopt;
}

}  // namespace

std::string ScriptedAnswer(const fs::path& folder, std::string_view call, std::string_view fallback) {
    fs::path path = folder / kScriptFile;
    try {
        // The script is read anew for each call, so an edit to the file takes effect at the next
        // request without a restart.
        auto script = ReadIfThere(path);
        if (!script) {
            return std::string(fallback);
        }
        if (!script->is_object()) {
            throw Engine::Json::Error(path.string() + ": the script is an object of calls and their answers");
        }
        auto found = script->find(std::string(call));
        if (found == script->end()) {
            // A script need only name the calls it changes: with {"signIn": "fails"}, asking for
            // "fetch" gives the fallback.
            return std::string(fallback);
        }
        if (!found->is_string()) {
            throw Engine::Json::Error(path.string() + ": \"" + std::string(call) + "\" is not a text");
        }
        return found->get<std::string>();
    } catch (const std::exception& error) {
        Engine::Log::Error("The stand-in services' script cannot be used: {}", error.what());
        // A broken script makes every call behave as if there were none; the log line is the only
        // sign of it.
        return std::string(fallback);
    }
}

LocalCloudApp::LocalCloudApp(fs::path folder, fs::path sampleDatabase)
    : folder(std::move(folder)), sampleDatabase(std::move(sampleDatabase)) {}

LocalCloudApp::Answer LocalCloudApp::AnswerFor(std::string_view call) const {
    static const std::map<std::string, Answer, std::less<>> kAnswers = {
        {"answers", Answer::Answers}, {"fails", Answer::Fails}, {"cancels", Answer::Cancels}, {"never", Answer::Never}};
    std::string answer = ScriptedAnswer(folder, call, "answers");
    if (auto found = kAnswers.find(answer); found != kAnswers.end()) {
        return found->second;
    }
    Engine::Log::Error("{}: \"{}\" is \"{}\"; it may be answers, fails, cancels or never", (folder / kScriptFile).string(), call, answer);
    // An unknown word such as "fail" is logged and then treated as "answers", so a misspelt script
    // does not make a request fail.
    return Answer::Answers;
}

Engine::Task<CloudDependencyStatus> LocalCloudApp::CheckAndFixDependencies() {
    std::string name = ScriptedAnswer(folder, "dependencies", "Available");
    // Goes through the statuses and compares names, so "UnavailableMissing" is found at 3. The
    // bound relies on `UnavailableOther` being the last status; one added after it would not be
    // found.
    for (int i = 0; i <= static_cast<int>(CloudDependencyStatus::UnavailableOther); ++i) {
        if (CloudDependencyStatusName(static_cast<CloudDependencyStatus>(i)) == name) {
            return Later(static_cast<CloudDependencyStatus>(i));
        }
    }
    Engine::Log::Error("{}: \"dependencies\" is \"{}\", which is no status", (folder / kScriptFile).string(), name);
    // Unlike the other calls, an unknown word here does not count as success: the services are
    // reported as unavailable.
    return Later(CloudDependencyStatus::UnavailableOther);
}

Engine::Task<> LocalCloudApp::EnsureConfigInitialized() {
    // There is no value to hand over, so `Later` does not fit and the source is completed by hand.
    Engine::TaskCompletionSource<> source;
    NextFrame([source]() mutable { source.SetResult(); });
    return source.GetTask();
}

Engine::Task<bool> LocalCloudApp::FetchAndActivate() {
    ++fetches;
    switch (AnswerFor("fetch")) {
        case Answer::Fails:
            return LaterError<bool>("the remote configuration cannot be reached");
        case Answer::Cancels:
            return LaterCancelled<bool>();
        case Answer::Never:
            return Unanswered<bool>(unanswered);
        case Answer::Answers:
            break;
    }
    fs::path path = folder / kConfigFile;
    std::map<std::string, std::string> fetched;
    try {
        auto config = ReadIfThere(path);
        if (config && !config->is_object()) {
            throw Engine::Json::Error(path.string() + ": the remote configuration is an object of keys and values");
        }
        const Engine::Json::Value none = Engine::Json::Value::object();
        // A missing file counts as an empty configuration: the fetch succeeds and clears whatever
        // was active. `none` has to be a named local because `source` only refers to it.
        const Engine::Json::Value& source = config ? *config : none;
        for (const auto& [key, value] : source.items()) {
            auto text = PlainText(value);
            if (!text) {
                // One unusable value refuses the whole file. The values gathered so far are local,
                // so the active ones stay untouched.
                throw Engine::Json::Error(path.string() + ": \"" + key + "\" holds no plain value (text, number or flag)");
            }
            fetched[key] = *text;
        }
    } catch (const std::exception& error) {
        Engine::Log::Error("The remote configuration cannot be read: {}", error.what());
        return LaterError<bool>(error.what());
    }
    // Activated when the answer arrives, as the service does.
    Engine::TaskCompletionSource<bool> source;
    // The work holds its own handle to the active values and not `this`, so it does not reach
    // through the app when it runs.
    NextFrame([active = activeValues, source, fetched = std::move(fetched)]() mutable {
        // Compared before the move below empties `fetched`, and at delivery, so overlapping
        // fetches are each measured against what is active by then. With {"a": "1"} active,
        // fetching the same gives false and {"a": "2"} gives true.
        bool changed = fetched != *active;
        *active = std::move(fetched);
        // Set last, so whoever continues on the answer already finds the new values.
        source.SetResult(changed);
    });
    return source.GetTask();
}

Engine::Task<CloudUser> LocalCloudApp::SignInAnonymously() {
    ++signIns;
    switch (AnswerFor("signIn")) {
        case Answer::Fails:
            return LaterError<CloudUser>("the sign-in service cannot be reached");
        case Answer::Cancels:
            return LaterCancelled<CloudUser>();
        case Answer::Never:
            return Unanswered<CloudUser>(unanswered);
        case Answer::Answers:
            break;
    }
    // The count includes sign-ins that were refused or cancelled: if it stood at 1 after a
    // failure, the next user is "local-2". The display name is left empty.
    return Later(CloudUser{"", "local-" + std::to_string(signIns)});
}

Engine::Task<DataSnapshot> LocalCloudApp::ReadOnce(std::string path) {
    ++reads;
    switch (AnswerFor("read")) {
        case Answer::Fails:
            return LaterError<DataSnapshot>("the remote database cannot be reached");
        case Answer::Cancels:
            return LaterCancelled<DataSnapshot>();
        case Answer::Never:
            return Unanswered<DataSnapshot>(unanswered);
        case Answer::Answers:
            break;
    }
    fs::path file = folder / kDatabaseFile;
    std::error_code missing;
    // The sample steps in only when the folder has no database file; a broken one is an error and
    // is not replaced by the sample.
    if (!fs::exists(file, missing) && !sampleDatabase.empty()) {
        file = sampleDatabase;
    }
    DataSnapshot snapshot;
    try {
        auto tree = ReadIfThere(file);
        if (tree && !tree->is_object()) {
            throw Engine::Json::Error(file.string() + ": the remote tree is an object of nodes");
        }
        // The path is one member's name, looked up as such: it never walks the tree.
        if (tree && tree->contains(path) && (*tree)[path].is_object()) {
            // Reached only when the path names an object. A missing node or a plain value leaves
            // the snapshot without children, which is still a successful read.
            for (const auto& [name, value] : (*tree)[path].items()) {
                // A nested node keeps its name but has no value: {"x": 5, "y": {}} gives x as "5"
                // and y as nothing.
                snapshot.children[name] = PlainText(value);
            }
        }
    } catch (const std::exception& error) {
        Engine::Log::Error("The remote database cannot be read: {}", error.what());
        return LaterError<DataSnapshot>(error.what());
    }
    Engine::TaskCompletionSource<DataSnapshot> answer;
    // A successful read waits for `readLatency` on the main thread's clock, whereas a refused or
    // cancelled one arrives by way of `NextFrame`.
    Engine::MainThread::PostAt(Engine::MainThread::Now() + readLatency,
                               [answer, snapshot = std::move(snapshot)]() mutable { answer.SetResult(std::move(snapshot)); });
    return answer.GetTask();
}

}  // namespace Taviq::Kelvor
