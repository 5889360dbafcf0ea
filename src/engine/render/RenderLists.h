#pragma once

#include <vector>

#include "engine/core/Ref.h"

namespace Engine {

class MeshRenderer;
class LineRenderer;
class ParticleSystem;
class Light;
class Camera;
class PostVolume;

/// Every enabled drawable, kept up to date by their OnEnable and OnDisable so that the renderer need not walk the
/// scenes. Process-wide.
struct RenderLists {
    std::vector<Ref<MeshRenderer>> meshes;
    std::vector<Ref<LineRenderer>> lines;
    std::vector<Ref<ParticleSystem>> particles;
    std::vector<Ref<Light>> lights;
    std::vector<Ref<Camera>> cameras;
    std::vector<Ref<PostVolume>> postVolumes;

    [[nodiscard]] static RenderLists& Get();

    template <class T>
    static void Add(std::vector<Ref<T>>& list, T& item) {
        item.listIndex = list.size();
        list.push_back(item);
    }
    template <class T>
    static void Remove(std::vector<Ref<T>>& list, T& item) {
        size_t index = item.listIndex;
        if (index < list.size() && list[index] == item) {
            if (index + 1 != list.size()) {
                list[index] = list.back();
                if (list[index]) {
                    list[index]->listIndex = index;
                }
            }
            list.pop_back();
        }
    }
};

}  // namespace Engine
