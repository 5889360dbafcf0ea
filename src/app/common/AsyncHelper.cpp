/*
 * Holds the application-wide stop source behind the quit token and words the log entry for failed
 * tasks.
 */
#include "app/common/AsyncHelper.h"

#include <utility>

#include <fmt/format.h>

#include "engine/core/Global.h"

namespace Taviq::Kelvor {
namespace {
Engine::Global<std::stop_source> applicationQuitTokenSource;
}  // namespace

std::stop_token AsyncHelper::ApplicationQuitToken() { return applicationQuitTokenSource->get_token(); }

bool AsyncHelper::OnApplicationQuitting() {
    // The fresh source is in place before the stop is requested, so a stop callback that asks for
    // a token gets an uncancelled one.
    std::stop_source quitting = std::exchange(*applicationQuitTokenSource, std::stop_source());
    quitting.request_stop();
    return true;
}

void AsyncHelper::LogFailure(std::exception_ptr error, const Engine::Ref<Engine::Object>& context) {
    std::string where = context ? fmt::format("a task of '{}'", context->Name()) : std::string("a task nobody waits for");
    Engine::Log::Exception(std::move(error), where);
}

}  // namespace Taviq::Kelvor
