// The HUD notices as the widgets hear them: each notice reaches the one widget it is for (the
// scene's mini-map, the scene's banner, the named panel manager), a destroyed widget hears
// nothing, and the HUD root's pause and exit reach the game's listeners before the root's own
// later listeners, from the root the lookup gives.

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "game/core/HudNotices.h"
#include "game/ui/DangerIndicator.h"
#include "game/ui/MenuPanelManager.h"
#include "game/ui/MiniMap.h"
#include "game/ui/UIGame.h"
#include "tests/game/ui/HudFixture.h"

namespace hud_test {
namespace {

using engine::Animator;
using engine::Ptr;
using Game::HudNotices;

class HudNoticesTest : public HudTest {
protected:
    static HudNotices& Notices() { return HudNotices::Get(); }
    static Animator* MakePanel(const std::string& name, engine::Transform* parent) {
        auto* go = GameObject::Create(name, parent);
        auto* animator = go->AddComponent<Animator>();
        animator->SetRuntimeAnimatorController(engine::AnimatorController::Load("MenuPanel"));
        animator->SetUpdateMode(engine::AnimatorUpdateMode::UnscaledTime);
        go->SetActive(false);
        return animator;
    }
};

TEST_F(HudNoticesTest, TheMiniMapTargetReachesTheRegisteredMapOnlyAndNoneOnceItIsGone) {
    auto* first = GameObject::Create("Map")->AddComponent<Game::UI::MiniMap>();
    auto* second = GameObject::Create("Map2")->AddComponent<Game::UI::MiniMap>();
    auto* body = GameObject::Create("Body");
    Notices().MiniMapTarget.Invoke(body);
    EXPECT_EQ(first->Target.get(), body);
    EXPECT_EQ(second->Target.get(), nullptr) << "a second map is not the scene's map";
    Notices().MiniMapTarget.Invoke(nullptr);
    EXPECT_EQ(first->Target.get(), nullptr);

    // Gone: the notice reaches nobody (the second one never registered), and nothing freed runs.
    engine::DestroyImmediate(first->gameObject());
    Notices().MiniMapTarget.Invoke(body);
    EXPECT_EQ(second->Target.get(), nullptr);
}

TEST_F(HudNoticesTest, TheBannerThatInstanceGivesShowsTheFirstMessageAndHides) {
    auto* first = GameObject::Create("Danger")->AddComponent<Game::UI::DangerIndicator>();
    auto* second = GameObject::Create("Danger2")->AddComponent<Game::UI::DangerIndicator>();
    Notices().DangerShown.Invoke("too high");
    Notices().DangerShown.Invoke("drowning");  // while shown, the first message stays
    EXPECT_TRUE(first->IsActive);
    EXPECT_EQ(first->Message, "too high");
    EXPECT_FALSE(second->IsActive);
    Notices().DangerHidden.Invoke();
    EXPECT_FALSE(first->IsActive);

    // The registered one gone, Instance() falls back to the one left in the scene: it shows.
    engine::DestroyImmediate(first->gameObject());
    ASSERT_EQ(Game::UI::DangerIndicator::Instance(), second);
    Notices().DangerShown.Invoke("drowning");
    EXPECT_TRUE(second->IsActive);
    EXPECT_EQ(second->Message, "drowning");
}

TEST_F(HudNoticesTest, APanelRequestOpensThePanelOnTheNamedManagerOnly) {
    auto* canvas = MakeCanvas();
    auto* named = GameObject::Create("Named", canvas)->AddComponent<Game::MenuPanelManager>();
    auto* other = GameObject::Create("Other", canvas)->AddComponent<Game::MenuPanelManager>();
    Animator* dead = MakePanel("Dead", canvas);
    Frame();
    Notices().PanelOpenRequested.Invoke(Ptr<Game::MenuPanelManager>(named), dead);
    EXPECT_EQ(named->GetCurrentPanel(), dead);
    EXPECT_TRUE(dead->gameObject()->activeSelf());
    EXPECT_EQ(other->GetCurrentPanel(), nullptr);

    // A request naming a destroyed manager opens nothing anywhere.
    Ptr<Game::MenuPanelManager> gone(other);
    engine::DestroyImmediate(other->gameObject());
    Animator* second = MakePanel("Second", canvas);
    Notices().PanelOpenRequested.Invoke(gone, second);
    EXPECT_EQ(named->GetCurrentPanel(), dead);
    EXPECT_FALSE(second->gameObject()->activeSelf());
}

TEST_F(HudNoticesTest, TheRootsPauseAndExitReachTheGameFirstAndTheLookupGivesTheRootObject) {
    EXPECT_EQ(HudNotices::HudRoot(), nullptr) << "no HUD yet";
    EXPECT_EQ(Game::UIGame::Instance(), nullptr);
    auto* canvas = MakeCanvas();
    auto* hud = GameObject::Create("Hud", canvas)->AddComponent<Game::UIGame>();
    EXPECT_EQ(HudNotices::HudRoot(), canvas->gameObject()) << "the root of the HUD's object";

    Strings seen;
    Notices().PausePanelOpened.Add([&] { seen.push_back("game saves on pause"); });
    Notices().ExitingToMenu.Add([&] { seen.push_back("game saves on exit"); });
    hud->OnPausePanelOpen.Add([&] { seen.push_back("root's pause listener"); });
    hud->OnExitInMenu.Add([&] { seen.push_back("root's exit listener"); });
    hud->Pause();
    hud->OnExitInMenu.Invoke();
    EXPECT_EQ(seen, (Strings{"game saves on pause", "root's pause listener", "game saves on exit",
                             "root's exit listener"}));
    hud->Resume();

    // The root gone: no root, and its events are no one's to forward.
    engine::DestroyImmediate(canvas->gameObject());
    EXPECT_EQ(HudNotices::HudRoot(), nullptr);
}

}  // namespace
}  // namespace hud_test
