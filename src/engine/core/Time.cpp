#include "engine/core/Time.h"

#include <algorithm>
#include <ctime>

#include "engine/core/Global.h"

namespace Engine::Time {
namespace {

std::chrono::system_clock::time_point SystemLocal() {
    auto now = std::chrono::system_clock::now();
    std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    return now + std::chrono::seconds(local.tm_gmtoff);
}

struct State {
    float delta = 0;
    float unscaledDelta = 0;
    double gameTime = 0;
    double realTime = 0;
    int64_t frame = 0;
    float scale = 1;
    bool inPhysicsStep = false;
    bool virtualClock = false;
    Clock utc = [] { return std::chrono::system_clock::now(); };
    Clock local = SystemLocal;
};

Global<State> state;

}  // namespace

float Delta() { return state->inPhysicsStep ? (state->scale > 0 ? kFixedDelta : 0.0f) : state->delta; }
float UnscaledDelta() { return state->unscaledDelta; }
double GameTime() { return state->gameTime; }
double RealTime() { return state->realTime; }
int64_t Frame() { return state->frame; }
float Scale() { return state->scale; }
void SetScale(float scale) { state->scale = std::max(0.0f, scale); }

std::chrono::system_clock::time_point UtcNow() { return state->utc(); }
std::chrono::system_clock::time_point LocalNow() { return state->local(); }

void SetClocks(Clock utc, Clock local) {
    state->utc = std::move(utc);
    state->local = std::move(local);
}

void BeginFrame(float realDelta) {
    auto& s = *state;
    s.unscaledDelta = std::clamp(realDelta, 0.0f, 0.25f);
    s.delta = s.unscaledDelta * s.scale;
    s.gameTime += s.delta;
    s.realTime += s.unscaledDelta;
    ++s.frame;
}

void SetInPhysicsStep(bool inStep) { state->inPhysicsStep = inStep; }

bool IsVirtual() { return state->virtualClock; }

void SetVirtual(bool isVirtual) { state->virtualClock = isVirtual; }

void Reset() { *state = State{}; }

}  // namespace Engine::Time
