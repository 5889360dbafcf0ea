#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/assets/Assets.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

namespace Engine {
class Scene;
class Object;
class Camera;
}  // namespace Engine

namespace Taviq::Kelvor {

/// Streams the city's grid cells round the viewer: every frame it finds the cell under the main camera (or under
/// a position set from outside while loading), loads the cell scenes that cell needs, a few at a time, and unloads
/// all others. The loading screen reads `IsStable` to know when streaming has settled.
class CellStreamingManager : public Engine::Component {
public:
    enum class LoadState : int32_t { Unknown = 0, Loading = 1, Activating = 2, Loaded = 3, UnLoading = 4, UnLoaded = 5 };

    /// The cells whose scenes must be loaded while the viewer is in this cell, in ascending order.
    struct Cell {
        std::vector<int32_t> VisibleCells;
    };

    struct CellScene {
        int32_t X = 0;
        int32_t Y = 0;
        LoadState State = LoadState::Unknown;
        Engine::AssetHandle<Engine::Scene> Handle;  ///< the load this manager issued
        Engine::Ref<Engine::Scene> DetectedHandle;  ///< the scene, when it was loaded already at enable
        std::string Path;                           ///< the scene's address

        /// "Assets/Scenes/Cells/cell_X_Y".
        [[nodiscard]] static std::string AddressOf(int32_t x, int32_t y);
    };

    std::vector<Cell> cells;
    std::vector<CellScene> scenes;
    float cellWidth = 100.0f;         ///< m
    int32_t strideLenght = 1;         ///< cells per grid row
    int32_t maxSimultaniusLoads = 1;  ///< of this manager; over all managers, one cell is asked for in a frame
    int32_t minStableFrames = 3;      ///< frames after the last load before streaming counts as stable
    int32_t currentCell = -1;
    int32_t loadsPending = 0;
    int64_t lastLoadDone = -1;  ///< frame at which the last load finished activating; -1 before any
    bool forceCheck = false;
    bool waitedForAnother = false;  ///< a load was put off in this check, as another manager asked for one this frame
    /// Off for a second manager beside the main one (the distant ring of cells): only the main one tells the loading
    /// screen when streaming has settled.
    bool publishesStability = true;

    /// Process-wide switches: updates stop while suspended, `OverridePos` replaces the camera, and `IsStable` says
    /// that no load is pending and the last one finished a few frames ago.
    [[nodiscard]] static bool SupsendCellUpdates();
    static void SetSupsendCellUpdates(bool suspend);
    [[nodiscard]] static std::optional<glm::vec3> OverridePos();
    static void SetOverridePos(std::optional<glm::vec3> position);
    [[nodiscard]] static bool IsStable();

    /// Replaces the configuration.
    void ApplyConfig(std::vector<Cell> newCells, std::vector<CellScene> newScenes, float newCellWidth, int32_t newStrideLenght);
    /// A square grid of `columns` x `rows` cells, each seeing the cells up to `reach` away in both directions.
    void ApplyGrid(int32_t columns, int32_t rows, float newCellWidth, int32_t reach);
    /// One streaming step for a viewer at `position`.
    void UpdateStreaming(const glm::vec3& position);

    /// The flat index of a position's cell; may be negative or beyond the grid.
    [[nodiscard]] static int32_t GetCellIndex(const glm::vec3& position, float cellWidth, int32_t strideLenght);
    [[nodiscard]] static int32_t GetCellIndex(int32_t x, int32_t y, int32_t strideLenght) { return x + strideLenght * y; }
    [[nodiscard]] static std::pair<int32_t, int32_t> GetCellCoordinates(int32_t index, int32_t strideLenght);
    [[nodiscard]] static glm::vec3 GetCellCenter(int32_t index, float cellWidth, int32_t strideLenght);
    struct CellInfo {
        bool success = false;
        int32_t index = -1;
        int32_t x = 0;
        int32_t y = 0;
    };
    /// "cell_3_4" (any case, more parts allowed after the two numbers) gives x 3, y 4.
    [[nodiscard]] static CellInfo TryGetCellInfoFromString(std::string_view name, int32_t strideLenght);

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void Validate() override;

private:
    void DetectCellScenes();
    void CheckAllCells(int32_t cell);
    void RequestLoad(size_t scene);
    void RequestUnload(size_t scene);
    void StableTest();

    Engine::Ref<Engine::Camera> lastCam;
    Engine::Ref<Engine::Object> lastCamTrans;  ///< the object that carries its transform
};

}  // namespace Taviq::Kelvor
