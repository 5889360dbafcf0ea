/*
 * Reads chosen children of one top-level node, signing in anonymously beforehand. `RetrieveData`
 * checks the key, awaits `SignIn` and then reads the node once; a cancelled or failed step is
 * logged and becomes an empty result. A successful sign-in stays in `cachedUser`, while a failed
 * one leaves it empty, so the next read tries again.
 */
#include "services/RemoteDatabase.h"
#include <algorithm>

#include "engine/core/Log.h"
#include "engine/text/Utf8.h"

namespace Taviq::Kelvor {
namespace {

std::string ErrorText(const std::exception_ptr& error) {
    try {
        // Rethrowing is the way to get at what an `exception_ptr` holds; the last handler takes
        // thrown objects that do not derive from `std::exception`.
        std::rethrow_exception(error);
    } catch (const std::exception& failure) {
        return failure.what();
    } catch (...) {
        return "an unknown error";
    }
}

}  // namespace

bool FirebaseRemoteDatabase::IsMemberName(std::string_view key) {
    if (key.empty() || key.size() > 768 || !Engine::Utf8::IsValid(key)) {
        return false;
    }
    return std::none_of(key.begin(), key.end(), [](char c) {
        // Where `char` is signed, the bytes of a non-ASCII letter are negative and would fall
        // below 0x20; the cast keeps such names valid.
        auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7F || c == '.' || c == '$' || c == '#' || c == '[' || c == ']' || c == '/';
    });
}

Engine::Task<std::optional<CloudUser>> FirebaseRemoteDatabase::SignIn() {
    if (cachedUser) {
        co_return cachedUser;
    }
    auto signIn = firebaseApp->SignInAnonymously();
    // The exception is swallowed because the outcome is read from the task itself below, which
    // tells a cancellation from an error.
    try {
        co_await signIn;
    } catch (...) {
    }
    if (signIn.IsCancelled()) {
        Engine::Log::Error("SignInAnonymouslyAsync was canceled.");
        co_return std::nullopt;
    }
    if (signIn.IsFaulted()) {
        Engine::Log::Error("SignInAnonymouslyAsync encountered an error: {}", ErrorText(signIn.Error()));
        co_return std::nullopt;
    }
    const CloudUser& user = signIn.Result();
    Engine::Log::Info("User signed in successfully: {} ({})", user.displayName, user.userId);
    cachedUser = user;
    co_return cachedUser;
}

Engine::Task<std::optional<IRemoteDatabase::Values>> FirebaseRemoteDatabase::RetrieveData(std::string parentKey,
                                                                                          std::vector<std::string> children) {
    if (!IsMemberName(parentKey)) {
        Engine::Log::Warning("The remote database was not asked for \"{}\": a key names one node, never a path",
                             Engine::Utf8::IsValid(parentKey) ? parentKey : std::string("(not UTF-8)"));
        co_return std::nullopt;
    }
    auto signIn = SignIn();
    std::optional<CloudUser> user = co_await signIn;
    // A failed sign-in is turned into a failed read, so it leaves through the same logging and
    // empty result as an error of the service.
    Engine::Task<DataSnapshot> read =
        user ? firebaseApp->ReadOnce(parentKey)
             : Engine::Task<DataSnapshot>::FromError(std::make_exception_ptr(std::runtime_error("Firebase authentication failed!")));
    try {
        co_await read;
    } catch (...) {
    }
    if (read.IsCancelled()) {
        Engine::Log::Error("RetrieveData was canceled.");
        co_return std::nullopt;
    }
    if (read.IsFaulted()) {
        Engine::Log::Error("RetrieveData encountered an error: {}", ErrorText(read.Error()));
        co_return std::nullopt;
    }
    const DataSnapshot& snapshot = read.Result();
    if (!snapshot.HasChildren()) {
        co_return std::nullopt;
    }
    Values values;
    // Every requested name gets an entry: asking for "a" and "b" where only "a" exists gives both,
    // "b" without a value. A name asked for twice gives one entry.
    for (const std::string& name : children) {
        auto found = snapshot.children.find(name);
        values[name] = found != snapshot.children.end() ? found->second : std::nullopt;
    }
    co_return values;
}

}  // namespace Taviq::Kelvor
