// The preview room's camera on a small room of its own: unconfigured positions leave everything
// where it is, an immediate move jumps, a smooth one eases in under a brief fade, and an
// unchanged target is no move at all.

#include <functional>
#include <string>
#include <utility>

#include "engine/render/Camera.h"
#include "engine/scene/SceneAll.h"
#include "engine/ui/UIAll.h"
#include "game/progress/GameItem.h"
#include "game/shop/PreviewRoom.h"
#include "tests/support/Fixtures.h"

namespace {

using engine::GameObject;
using engine::Vector3;
using Game::Items::PreviewCameraPositions;
using Game::Items::PreviewDummyPositions;
using Game::Items::PreviewItemPositions;
using Game::Shop::PreviewManager;

// The lookup test searches the error log for this text, so rewording the manager's message means
// changing it here too.
constexpr const char* kNoTransform = "Для выбранной позиции не задан соответствующий трансформ!";

// Builds a fresh room for each test, with only part of the positions mapped. The gaps matter as
// much as the entries: the first test asks for exactly the positions left out here, so adding one
// of them to the maps would break it.
class PreviewRoomTest : public skyline_test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        auto* go = GameObject::Create("PreviewManager");
        // The object stays inactive while the manager's references and maps are filled in, so code
        // that waits for activation finds them set. The background is the exception and is
        // assigned after activation.
        go->SetActive(false);
        room = go->AddComponent<PreviewManager>();
        auto* cameraObject = GameObject::Create("PreviewCamera");
        room->PreviewCamera = cameraObject->AddComponent<engine::Camera>();
        room->PreviewDummy = GameObject::Create("Dummy");
        room->ShopObject = GameObject::Create("Room");
        near = Pose("Near", {0, 1, 3}, engine::Quat::Identity());
        far = Pose("Far", {6, 2, -4}, engine::Quat::Euler(0, 90, 0));
        // The camera knows Weaponry and Garage, the dummy only Wardrobe, and the item positions
        // get no entries at all.
        room->CamPositionsToTransforms = {{PreviewCameraPositions::Weaponry, near}, {PreviewCameraPositions::Garage, far}};
        room->DummyPositionsToTransforms = {{PreviewDummyPositions::Wardrobe, near}};
        auto* canvas = GameObject::Create("Canvas");
        canvas->AddComponent<engine::RectTransform>();
        canvas->AddComponent<engine::Canvas>();
        background = GameObject::Create("Background", canvas->transform())->AddComponent<engine::Image>();
        background->SetColor({0, 0, 0, 0});
        go->SetActive(true);
        room->background = background;
    }

    static engine::Transform* Pose(const char* name, Vector3 at, engine::Quaternion rotation) {
        auto* go = GameObject::Create(name);
        go->transform()->SetPositionAndRotation(at, rotation);
        return go->transform();
    }
    engine::Transform* Camera() { return room->PreviewCamera->transform(); }

    PreviewManager* room = nullptr;
    engine::Transform* near = nullptr;
    engine::Transform* far = nullptr;
    engine::Image* background = nullptr;
};

TEST_F(PreviewRoomTest, APositionWithoutATransformLogsAndLeavesEverythingWhereItIs) {
    // Copies taken before the moves, so the later comparisons are with the starting positions.
    const Vector3 camera = Camera()->position(), dummy = room->PreviewDummy->transform()->position();
    const struct {
        const char* what;
        bool found;
    } lookups[] = {
        {"camera", room->GetTransform(PreviewCameraPositions::Wardrobe) != nullptr},
        {"dummy", room->GetTransform(PreviewDummyPositions::Garage) != nullptr},
        {"item", room->GetTransform(PreviewItemPositions::Сounter) != nullptr},
    };
    // The lookups already ran while the array was being built, so whatever they log is in place
    // before the log is checked.
    for (const auto& l : lookups) EXPECT_FALSE(l.found) << l.what;
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, kNoTransform));
    room->MoveCameraTo(PreviewCameraPositions::Wardrobe, 1, false);
    room->MoveDummyTo(PreviewDummyPositions::Garage, {1, 0, 0});
    // A move that had started by mistake would need some frames to show up in the positions.
    Frames(3);
    EXPECT_EQ(Camera()->position(), camera);
    EXPECT_EQ(room->PreviewDummy->transform()->position(), dummy);
    EXPECT_FALSE(room->needToMove);
    EXPECT_EQ(room->cameraTargetTransform.get(), nullptr);
}

TEST_F(PreviewRoomTest, AnImmediateMoveJumpsAndAnUnchangedTargetIsNoMove) {
    // Starts opaque, because SetUp leaves alpha at 0 and the check below would then pass without
    // any clearing.
    background->SetColor({0, 0, 0, 1});
    room->MoveCameraTo(PreviewCameraPositions::Weaponry, 0, true);
    // No frame runs between the call and this check, so the jump has to happen inside
    // MoveCameraTo. With distance 0 the goal is the target's own position, (0, 1, 3).
    EXPECT_EQ(Camera()->position(), near->position());
    EXPECT_FLOAT_EQ(background->color().a, 0) << "the background clears at once";
    EXPECT_FALSE(room->needToMove);
    // The same target and distance again, even asked for smoothly: nothing to do.
    room->MoveCameraTo(PreviewCameraPositions::Weaponry, 0, false);
    EXPECT_FALSE(room->needToMove);
    // Another distance is a move.
    room->MoveCameraTo(PreviewCameraPositions::Weaponry, 0.5f, false);
    EXPECT_TRUE(room->needToMove);
}

TEST_F(PreviewRoomTest, ASmoothMoveEasesInUnderABriefFade) {
    // Gives the smooth move a known start at the near pose.
    room->MoveCameraTo(PreviewCameraPositions::Weaponry, 0, true);
    room->MoveCameraTo(PreviewCameraPositions::Garage, 1, false);
    ASSERT_TRUE(room->needToMove);
    float maxAlpha = 0;
    int frames = 0;
    // From (0, 1, 3) to (6, 2, -4) is the square root of 36 + 1 + 49, about 9.27.
    float previous = engine::Vec3::Distance(Camera()->position(), far->position());
    bool closing = true;
    // The cap turns a move that never ends into a failed check below instead of a hang.
    while (room->needToMove && frames < 2000) {
        Frame();
        ++frames;
        maxAlpha = std::max(maxAlpha, background->color().a);
        // The goal is worked out again each frame because it depends on the camera's forward,
        // which changes as the camera turns towards the target's rotation.
        const float d = engine::Vec3::Distance(Camera()->position(), far->position() - Camera()->forward() * 1.0f);
        // Latches: one frame that moves away by more than the rounding slack keeps it false to the
        // end.
        closing = closing && d <= previous + 1e-3f;
        previous = d;
    }
    EXPECT_FALSE(room->needToMove) << "the move ends";
    EXPECT_GT(frames, 10) << "it is not a jump";
    EXPECT_TRUE(closing);
    // Ends within the thresholds: 0.01 from the goal (the target less the added distance along the
    // camera's forward) and 1 degree of the target's rotation.
    EXPECT_LE(engine::Vec3::Distance(Camera()->position(), far->position() - Camera()->forward() * 1.0f), 0.01f + 1e-4f);
    EXPECT_LE(engine::Quat::Angle(Camera()->rotation(), far->rotation()), 1.0f + 1e-3f);
    EXPECT_GE(maxAlpha, 0.95f) << "the move is covered by the fade";
    // The loop stops on needToMove, not on the background's alpha, so the fade gets further frames
    // to run out.
    Frames(200);
    EXPECT_LT(background->color().a, 0.05f) << "and the fade clears once it is done";
    EXPECT_FALSE(room->faded);
}

TEST_F(PreviewRoomTest, AnItemWithoutAPreviewModelLogsAndShowsNothing) {
    auto* item = GameObject::Create("Boost")->AddComponent<Game::Items::GameItemPowerUp>();
    room->SetNewItem(item);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Невозможно отобразить предмет, т.к не задана превью модель!"));
    EXPECT_EQ(room->currentPreviewObject.get(), nullptr);
    // A lambda cannot capture the member room by name, so a local copy of the pointer is captured
    // instead.
    PreviewManager* r = room;
    const std::pair<std::function<void()>, const char*> setters[] = {
        {[r, item] { r->SetNewWeapon(item); }, "Trying to preview unknown item as weapon."},
        {[r, item] { r->SetNewClothes(item); }, "Trying to preview unknown item as skin."},
        {[r, item] { r->SetNewAccessory(item); }, "Trying to preview unknown item as accessory."},
        {[r, item] { r->SetNewAbility(item); }, "Trying to preview unknown item as ability."}};
    // Each setter runs only here, right before its own check, and the four texts differ, so an
    // earlier warning cannot satisfy a later one.
    for (const auto& [set, warning] : setters) {
        set();
        EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, warning)) << warning;
    }
}

}  // namespace
