#include "engine/core/TypeName.h"

#include <cxxabi.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <typeindex>

namespace Engine {
namespace {

std::string Simplify(const char* mangled) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    std::string full = status == 0 ? demangled.get() : mangled;
    // A class in an unnamed namespace (in tests, mostly) is named as any other.
    static constexpr std::string_view kAnonymous = "(anonymous namespace)::";
    for (size_t at = full.find(kAnonymous); at != std::string::npos; at = full.find(kAnonymous, at)) {
        full.erase(at, kAnonymous.size());
    }
    // Strip every namespace qualifier outside and inside template brackets.
    std::string result;
    std::string word;
    for (char c : full) {
        if (c == ':') {
            word.clear();
            continue;
        }
        if (c == '<' || c == '>' || c == ',' || c == ' ' || c == '*' || c == '&') {
            result += word;
            result += c;
            word.clear();
            continue;
        }
        word += c;
    }
    return result + word;
}

}  // namespace

const std::string& TypeNameOf(std::type_index type) {
    static std::mutex mutex;
    static std::map<std::type_index, std::string> names;
    std::scoped_lock lock(mutex);
    auto [it, added] = names.try_emplace(type);
    if (added) {
        it->second = Simplify(type.name());
    }
    return it->second;
}

const std::string& TypeNameOf(const std::type_info& type) { return TypeNameOf(std::type_index(type)); }

}  // namespace Engine
