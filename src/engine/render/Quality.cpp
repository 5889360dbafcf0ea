#include "engine/render/Quality.h"

#include <algorithm>
#include <cctype>

#include "engine/core/Global.h"

namespace Engine::Quality {

namespace {

struct State {
    // Low draws a small 3D buffer, where a coarser level looks as a finer one does on a full one: it keeps the
    // detailed levels to a quarter of the distance, so the chase view, some 5 to 6 m from the bus's bounds, draws
    // its plain body (at a third it sat on the edge and mostly kept the full one, 3,100 triangles more). Its
    // hard shadows come from a map of 512 texels, which on that buffer blurs their edge a little and spares the
    // rasteriser a sixteenth of its work; Medium keeps 2,048, as a smaller map breaks its soft edge into grain.
    // Low's surfaces are lit the plain way: the bus and the cars lose their lacquer's mirrored sky.
    // Low and Medium draw only the five nearest people in view with their near and far levels, the rest with their
    // distant one: a crowd at a stop, or a bus emptying at its last, took up to 31,000 triangles of a frame's 70,000.
    std::vector<QualityLevel> levels{
        {"Low", ShadowQuality::HardOnly, 512, 50.0f, 0.6f, 0.25f, 0.6f, 60, false, true, 5},
        {"Medium", ShadowQuality::All, 2048, 80.0f, 0.8f, 1.0f, 0.8f, 150, true, false, 5},
        {"High", ShadowQuality::All, 2048, 120.0f, 1.0f, 1.5f, 1.0f, 300, true},
        {"Ultra", ShadowQuality::All, 4096, 160.0f, 1.0f, 2.0f, 1.2f, 500, true},
    };
    int index = 2;  // High: made for a graphics card; device presets choose less where there is none
    ShadowQuality shadows = ShadowQuality::All;
};
Global<State> state;

}  // namespace

const std::vector<QualityLevel>& Levels() { return state->levels; }

void SetLevels(std::vector<QualityLevel> levels) {
    if (levels.empty()) {
        return;
    }
    state->levels = std::move(levels);
    SetLevel(state->index);
}

int LevelIndex() { return state->index; }

void SetLevel(int index) {
    state->index = std::clamp(index, 0, static_cast<int>(state->levels.size()) - 1);
    state->shadows = Current().shadows;
}

int FindLevel(std::string_view name) {
    auto lower = [](std::string_view text) {
        std::string out(text);
        std::ranges::transform(out, out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        return out;
    };
    for (size_t i = 0; i < state->levels.size(); ++i) {
        if (lower(state->levels[i].name) == lower(name)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

const QualityLevel& Current() { return state->levels[static_cast<size_t>(state->index)]; }

ShadowQuality Shadows() { return state->shadows; }
void SetShadows(ShadowQuality shadows) { state->shadows = shadows; }

}  // namespace Engine::Quality
