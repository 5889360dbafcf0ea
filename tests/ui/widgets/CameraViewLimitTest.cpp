#include <gtest/gtest.h>

#include "engine/core/Global.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "ui/widgets/ScreenWidgets.h"

namespace {

using namespace Taviq::Kelvor;

/// A scene's camera limited to the free right half of a screen, as a bus pick beside its list does.
class CameraViewLimit : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Time::Reset();
        Engine::Object& cameraObject = world.PersistentScene().CreateObject("CameraCompany");
        camera = &cameraObject.AddComponent<Engine::Camera>();
        limit = &cameraObject.AddComponent<UILimitCameraViewRect>();
        canvas.AddComponent<Engine::Canvas>();
        canvas.AddComponent<Engine::RectTransform>().Stretch();
        auto& rect = stage.AddComponent<Engine::RectTransform>();
        rect.SetAnchors({0.5f, 0.0f}, {1.0f, 1.0f});
        rect.SetOffsets({0.0f, 0.0f}, {0.0f, 0.0f});
        Frames();
    }
    void TearDown() override { Engine::ResetGlobals(); }
    void Frames() {
        for (int i = 0; i < 3; ++i) {
            world.Tick(1.0f / 60.0f);
        }
    }

    Engine::World world;
    Engine::Object& canvas = world.PersistentScene().CreateObject("Screen");
    Engine::Object& stage = canvas.AddChild("Stage");
    Engine::Camera* camera = nullptr;
    UILimitCameraViewRect* limit = nullptr;
};

TEST_F(CameraViewLimit, TheNextScreenGetsTheWholeViewBackOnceTheStageIsGone) {
    limit->SetUIElement(stage.GetComponent<Engine::RectTransform>().Get());
    Frames();
    EXPECT_NEAR(camera->viewport.x, 0.5f, 1e-3f);
    EXPECT_NEAR(camera->viewport.z, 0.5f, 1e-3f);

    // Its screen hidden (a popup's page, a state's fade), the view is whole, and it is the stage's again once shown.
    stage.SetActive(false);
    Frames();
    EXPECT_EQ(camera->viewport, glm::vec4(0.0f, 0.0f, 1.0f, 1.0f));
    stage.SetActive(true);
    Frames();
    EXPECT_NEAR(camera->viewport.x, 0.5f, 1e-3f);

    // The state is left: an end card over the same yard names no stage of its own and must not show a black half.
    canvas.Destroy();
    Frames();
    EXPECT_EQ(camera->viewport, glm::vec4(0.0f, 0.0f, 1.0f, 1.0f));
}

}  // namespace
