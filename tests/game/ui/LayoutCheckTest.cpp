// Every screen of the catalogue (content/ScreenCatalogue.h) laid out at every window size the
// canvas scaler meets, in both languages: the layout check (LayoutCheck.h) finds no overlap, no
// clipped text, no empty picture, no control off the canvas or under another, no bare slider or
// switch, no text over a picture; played at the desk, nothing in the middle of the view but the
// crosshair. Each screen is opened on a freshly loaded scene as the game opens it. The check's own
// rules are held by small fixtures of their own.

#include <cctype>
#include <string>
#include <tuple>
#include <vector>

#include "content/ScreenCatalogue.h"
#include "engine/input/DevFeeder.h"
#include "engine/platform/AppInfo.h"
#include "engine/render/Texture.h"
#include "game/core/LocalizationManager.h"
#include "game/core/MApplication.h"
#include "tests/game/ui/HudFixture.h"
#include "tests/game/ui/LayoutCheck.h"
#include "engine/ui/CoversBelow.h"
#include "engine/ui/Gui.h"

namespace hud_test {
namespace {

// One line per finding.
void ExpectNone(const std::vector<std::string>& findings) {
    std::string lines;
    for (const std::string& f : findings) lines += "\n  " + f;
    EXPECT_TRUE(findings.empty()) << findings.size() << " layout findings:" << lines;
}

class LayoutCheckBase : public HudTest {
protected:
    void SetUp() override {
        HudTest::SetUp();
        development = engine::AppInfo::IsDevelopmentBuild();
        engine::AppInfo::SetDevelopmentBuild(false);
        host->SetAnswer("getChannel", std::string("none"));
        // The device plays each rewarded video to its end.
        host->OnCall("openVideo", [](const std::vector<engine::HostArg>&) {
            engine::Host::PostMessage("RewardSuccess");
            return engine::HostResult{};
        });
    }
    void TearDown() override {
        engine::AppInfo::SetScreen(1280, 720, 0);
        engine::AppInfo::SetDevelopmentBuild(development);
        Game::MApplication::SetCurrentLevel(1);
        HudTest::TearDown();
    }
    bool development = false;
};

// ---------------------------------------------------------------- every screen

class LayoutCheck : public LayoutCheckBase, public testing::WithParamInterface<std::tuple<std::size_t, const char*>> {};

TEST_P(LayoutCheck, EveryWindowSizeShowsTheScreenCleanly) {
    const content::ScreenEntry& screen = content::Screens()[std::get<0>(GetParam())];
    const std::string language = std::get<1>(GetParam());
    Game::LocalizationManager::GetInstance().setLang(language);
    engine::AppInfo::SetDevelopmentBuild(screen.development);
    Game::MApplication::SetCurrentLevel(screen.level);
    host->SetAnswer("getChannel", screen.channel);
    host->SetAnswer("getReward", screen.offers);
    host->SetAnswer("getOrder", screen.offers);
    host->SetAnswer("getAge", 8);
    engine::DevFeeder::SetEnabled(screen.desktop);
    content::ReturningPlayer();
    screen.prepare();
    engine::SceneManager::LoadScene(screen.scene);
    // The start-up notice writes the channel's language; the screen is read in the one asked.
    Frames(5);
    Game::LocalizationManager::GetInstance().setLang(language);
    const std::string missed = content::OpenScreen(screen, [this] { Frame(); });
    ASSERT_TRUE(missed.empty()) << missed;
    Frames(30);  // the panels' openings run their course
    std::vector<std::string> findings;
    for (const content::ScreenSize& size : content::ScreenSizes) {
        engine::AppInfo::SetScreen(size.width, size.height, 0);
        Frames(2);
        layout_check::Options options;
        options.top = screen.top();
        options.clearCentre = screen.desktop;
        options.aim = {GameObject::Find("UI/Canvas/Game/Crosshair")};
        for (const std::string& f : layout_check::Check(options))
            findings.push_back(std::to_string(size.width) + "x" + std::to_string(size.height) + ": " + f);
    }
    ExpectNone(findings);
}

std::string NameOf(const testing::TestParamInfo<LayoutCheck::ParamType>& info) {
    std::string name;
    for (char c : content::Screens()[std::get<0>(info.param)].name) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name + "_" + std::get<1>(info.param);
}

INSTANTIATE_TEST_SUITE_P(Screens, LayoutCheck,
                         testing::Combine(testing::Range<std::size_t>(0, content::Screens().size()), testing::Values("zh", "en")),
                         NameOf);

// ---------------------------------------------------------------- the check's rules

class LayoutRules : public LayoutCheckBase {
protected:
    void SetUp() override {
        LayoutCheckBase::SetUp();
        canvas = MakeCanvas();
        Frame();
    }
    engine::Text* TextIn(RectTransform* rt, const std::string& s, int size = 20) {
        auto* t = rt->gameObject()->AddComponent<engine::Text>();
        t->SetText(s);
        t->SetFontSize(size);
        t->SetRaycastTarget(false);
        return t;
    }
    engine::Button* ButtonAt(const std::string& name, Rect r) {
        RectTransform* rt = MakeRect(name, canvas, r);
        auto* b = rt->gameObject()->AddComponent<engine::Button>();
        b->SetTargetGraphic(rt->GetComponent<engine::Image>());
        rt->GetComponent<engine::Image>()->SetColor({0.2f, 0.2f, 0.2f, 1});
        return b;
    }
    std::vector<std::string> Findings() {
        Frame();
        return layout_check::Check();
    }
    static bool Has(const std::vector<std::string>& findings, const std::string& start) {
        for (const std::string& f : findings)
            if (f.rfind(start, 0) == 0) return true;
        return false;
    }
    RectTransform* canvas = nullptr;
};

TEST_F(LayoutRules, OverlapsCountUnlessOneHoldsTheOtherOrACoverIsMeant) {
    ButtonAt("A", {100, 100, 200, 80});
    TextIn(MakeRect("Label", ButtonAt("B", {400, 100, 200, 80})->transform(), {0, 0, 200, 80}, false), "Inside");
    EXPECT_TRUE(Findings().empty()) << "a label inside its button is held by it";

    ButtonAt("C", {150, 120, 200, 80});
    EXPECT_TRUE(Has(Findings(), "overlap: control Canvas/A"));

    // A lock meant to lie over C: no finding for what it covers, and C's presses are its.
    RectTransform* lock = MakeRect("Lock", canvas, {140, 110, 230, 100});
    lock->GetComponent<engine::Image>()->SetColor({0, 0, 0, 0.5f});
    lock->gameObject()->AddComponent<engine::CoversBelow>()->reason = "a lock";
    GameObject::Find("Canvas/A")->SetActive(false);
    ExpectNone(Findings());
}

TEST_F(LayoutRules, TwoScreensOnTopAtOnceMayNotCoverEachOther) {
    RectTransform* popUp = MakeRect("PopUp", canvas, {400, 600, 400, 80});
    popUp->GetComponent<engine::Image>()->SetColor({0, 0, 0, 0.8f});
    TextIn(MakeRect("Name", popUp, {0, 0, 400, 80}, false), "Collector");
    RectTransform* panel = MakeRect("Panel", canvas, {300, 200, 600, 480});
    panel->GetComponent<engine::Image>()->SetColor({0, 0, 0, 0.8f});
    panel->gameObject()->AddComponent<engine::CoversBelow>()->reason = "a panel over the HUD";
    TextIn(MakeRect("Title", panel, {130, 390, 400, 80}, false), "Unlocked");
    Frame();
    layout_check::Options options;
    options.top = {panel->gameObject()};
    EXPECT_TRUE(layout_check::Check(options).empty()) << "the panel is meant to cover what lies below it";
    options.top = {popUp->gameObject(), panel->gameObject()};
    EXPECT_TRUE(Has(layout_check::Check(options), "overlap: text 'Collector' Canvas/PopUp/Name"));
}

// A notice shown with a panel that dims the view (an achievement's name with its rewards): drawn
// under that dimming it reads greyed, as what the panel covers.
TEST_F(LayoutRules, TwoScreensOnTopAtOnceAreNotDimmedByEachOther) {
    struct Case {
        const char* what;
        bool noticeFirst;  // drawn before the panel, so under its dimming
        float dim;
        bool bothOnTop;
        bool found;
    } cases[] = {
        {"the notice under the panel's dimming", true, 0.55f, true, true},
        {"the notice over it", false, 0.55f, true, false},
        {"a faint tint", true, 0.2f, true, false},
        {"the notice not on top (covered by design)", true, 0.55f, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto notice = [&] {
            RectTransform* rt = MakeRect("Notice", canvas, {430, 640, 420, 72});
            rt->GetComponent<engine::Image>()->SetColor({0.08f, 0.09f, 0.12f, 0.92f});
            TextIn(MakeRect("Name", rt, {80, 6, 330, 60}, false), "Collector");
            return rt->gameObject();
        };
        GameObject* first = c.noticeFirst ? notice() : nullptr;
        RectTransform* panel = MakeRect("Panel", canvas, {0, 0, 1280, 720});
        panel->GetComponent<engine::Image>()->SetColor({0, 0, 0, c.dim});
        panel->gameObject()->AddComponent<engine::CoversBelow>()->reason = "a panel over the HUD";
        TextIn(MakeRect("Title", panel, {340, 400, 600, 80}, false), "Unlocked");
        GameObject* shown = first ? first : notice();
        Frame();
        layout_check::Options options;
        options.top = {panel->gameObject()};
        if (c.bothOnTop) options.top.push_back(shown);
        EXPECT_EQ(Has(layout_check::Check(options), "dimmed: text 'Collector' Canvas/Notice/Name"), c.found);
        shown->SetActive(false);
        panel->gameObject()->SetActive(false);
    }
}

TEST_F(LayoutRules, TextsThatDoNotFitTheirBoxAreClipped) {
    TextIn(MakeRect("Fits", canvas, {20, 20, 300, 40}, false), "Settings", 24);
    TextIn(MakeRect("TooLow", canvas, {20, 100, 300, 12}, false), "Settings", 24);
    TextIn(MakeRect("Broken", canvas, {20, 200, 40, 200}, false), "Settings", 24);
    const auto findings = Findings();
    EXPECT_FALSE(Has(findings, "clipped: text 'Settings' Canvas/Fits"));
    EXPECT_TRUE(Has(findings, "clipped: text 'Settings' Canvas/TooLow"));
    EXPECT_TRUE(Has(findings, "clipped: text 'Settings' Canvas/Broken")) << "a word broken between its letters";
}

TEST_F(LayoutRules, ImagesNeedTheirPictureAndControlsTheCanvasAndTheirCentre) {
    MakeRect("WhiteBox", canvas, {20, 20, 64, 64});
    ButtonAt("HalfOut", {1240, 300, 100, 50});
    ButtonAt("Under", {400, 400, 100, 50});
    MakeRect("Over", canvas, {380, 380, 140, 90})->GetComponent<engine::Image>()->SetColor({0, 0, 0, 0.5f});
    const auto findings = Findings();
    EXPECT_TRUE(Has(findings, "no picture: white box Canvas/WhiteBox"));
    EXPECT_TRUE(Has(findings, "off canvas: Canvas/HalfOut"));
    EXPECT_TRUE(Has(findings, "covered: Canvas/Under"));
}

TEST_F(LayoutRules, ATextAndAPictureOverEachOtherCountUnlessThePictureIsItsBackgroundOrCovered) {
    const engine::SpriteRef picture = engine::UISprite::Create("Gem", "", {0, 0, 1, 1});
    // A tile whose picture is its background, its name on it; an icon with its count beside it.
    RectTransform* tile = MakeRect("Tile", canvas, {100, 400, 200, 120});
    tile->GetComponent<engine::Image>()->SetSprite(picture);
    TextIn(MakeRect("Name", tile, {10, 10, 180, 40}, false), "Rifle");
    RectTransform* icon = MakeRect("Icon", canvas, {100, 100, 64, 64});
    icon->GetComponent<engine::Image>()->SetSprite(picture);
    RectTransform* count = MakeRect("Count", canvas, {170, 110, 120, 40}, false);
    TextIn(count, "1000");
    EXPECT_FALSE(Has(Findings(), "text over icon")) << "a label on its own background, a count beside its icon";

    count->SetAnchoredPosition({130, 110});
    EXPECT_TRUE(Has(Findings(), "text over icon: text '1000' Canvas/Count")) << "the count moved onto the icon";
    count->SetAnchoredPosition({170, 110});

    // A badge drawn over the tile's name hides it the same; on the picture's corner it is clear.
    RectTransform* badge = MakeRect("Badge", tile, {10, 10, 60, 40});
    badge->GetComponent<engine::Image>()->SetSprite(picture);
    EXPECT_TRUE(Has(Findings(), "icon over text: text 'Rifle' Canvas/Tile/Name"));
    badge->SetAnchoredPosition({10, 76});
    EXPECT_FALSE(Has(Findings(), "icon over text"));

    // A bar's flash under its value is the value's background; drawn over the value it hides it.
    RectTransform* bar = MakeRect("Bar", canvas, {600, 100, 300, 22});
    bar->gameObject()->AddComponent<engine::Slider>()->SetInteractable(false);
    RectTransform* flash = MakeRect("Flash", bar, {0, 0, 300, 22});
    flash->GetComponent<engine::Image>()->SetSprite(picture);
    TextIn(MakeRect("Value", bar, {0, 0, 300, 22}, false), "95", 16);
    EXPECT_FALSE(Has(Findings(), "text over icon: text '95'")) << "the flash under the value";
    flash->SetAsLastSibling();
    EXPECT_TRUE(Has(Findings(), "icon over text: text '95' Canvas/Bar/Value")) << "the flash over the value";
    bar->gameObject()->SetActive(false);

    // A dialog meant to cover the icon: its texts lie over it by design.
    RectTransform* dialog = MakeRect("Dialog", canvas, {60, 60, 400, 160});
    dialog->GetComponent<engine::Image>()->SetColor({0, 0, 0, 0.8f});
    dialog->gameObject()->AddComponent<engine::CoversBelow>()->reason = "a dialog over the HUD";
    TextIn(MakeRect("Title", dialog, {20, 50, 300, 40}, false), "Buy gems");
    EXPECT_FALSE(Has(Findings(), "text over icon"));
}

TEST_F(LayoutRules, AtTheDeskTheMiddleOfTheViewShowsNothingButTheAim) {
    // The middle third of 1280 x 720 is [427,240 427x240].
    RectTransform* aimRect = MakeRect("Crosshair", canvas, {622, 342, 36, 36});
    aimRect->GetComponent<engine::Image>()->SetColor({0.9f, 0.9f, 0.9f, 0.8f});
    GameObject* aim = aimRect->gameObject();
    ButtonAt("Corner", {20, 20, 120, 60});
    ButtonAt("Grid", {640, 200, 120, 60});  // its top reaches 20 px into the middle
    layout_check::Options options;
    options.clearCentre = true;
    options.aim = {aim};
    Frame();
    auto findings = layout_check::Check(options);
    EXPECT_TRUE(Has(findings, "in the view: Canvas/Grid"));
    EXPECT_FALSE(Has(findings, "in the view: Canvas/Corner"));
    EXPECT_FALSE(Has(findings, "in the view: Canvas/Crosshair")) << "the aim's own mark";
    // Hidden as the desktop hides the touch controls: a see-through group shows nothing.
    GameObject::Find("Canvas/Grid")->AddComponent<engine::CanvasGroup>()->SetAlpha(0);
    Frame();
    ExpectNone(layout_check::Check(options));
    options.clearCentre = false;
    options.aim.clear();
    ExpectNone(layout_check::Check(options));  // on the device the middle is the touch controls' too
}

// The aim moves over the view and the HUD's labels, but a screen that covers the view (a panel
// on top, or one under a cover) lies over the aim, never under it.
TEST_F(LayoutRules, TheAimLiesOverTheViewButUnderAScreenThatCoversIt) {
    auto texture = std::make_shared<engine::Texture2D>(4, 4);
    const engine::SpriteRef ring = engine::UISprite::Create("Ring", "", {0, 0, 4, 4});
    std::const_pointer_cast<engine::UISprite>(ring)->texture = texture;
    // The HUD's play panel holding the crosshair, and a panel with a slot's number at the middle.
    const auto hud = [&] {
        RectTransform* play = MakeRect("Play", canvas, {0, 0, 1280, 720}, false);
        RectTransform* rt = MakeRect("Crosshair", play, {622, 342, 36, 36});
        rt->GetComponent<engine::Image>()->SetSprite(ring);
        return rt->gameObject();
    };
    const auto panel = [&](bool cover) {
        RectTransform* rt = MakeRect("Panel", canvas, {380, 250, 520, 220});
        rt->GetComponent<engine::Image>()->SetColor({0.05f, 0.05f, 0.08f, 0.85f});
        if (cover) rt->gameObject()->AddComponent<engine::CoversBelow>()->reason = "a panel over the view";
        TextIn(MakeRect("Number", rt, {250, 80, 30, 24}, false), "4", 18);
        return rt->gameObject();
    };
    struct Case {
        const char* what;
        bool panelFirst;  // drawn before the aim, so under it
        bool cover;       // marked as a cover
        bool named;       // named as the screen on top
        bool found;
    } cases[] = {
        {"a panel on top drawn under the aim", true, false, true, true},
        {"a cover drawn under the aim", true, true, false, true},
        {"a cover drawn over the aim", false, true, true, false},
        {"a panel on top drawn over the aim", false, false, true, false},
        {"a HUD label the aim passes over", true, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* shown = c.panelFirst ? panel(c.cover) : nullptr;
        GameObject* aim = hud();
        if (!shown) shown = panel(c.cover);
        Frame();
        layout_check::Options options;
        options.aim = {aim};
        if (c.named) options.top = {shown};
        const auto findings = layout_check::Check(options);
        EXPECT_EQ(Has(findings, "aim over screen: Canvas/Play/Crosshair"), c.found);
        EXPECT_EQ(Has(findings, "icon over text: text '4' Canvas/Panel/Number"), c.found);
        if (!c.found) ExpectNone(findings);
        aim->transform()->parent()->gameObject()->SetActive(false);
        shown->SetActive(false);
    }
}

// A screen over the HUD hides what its panels lie over: a see-through backing lets the crosshair
// or a button's label read through among its own words. A dimming layer over the whole view, a
// light frame around what a step points at, a lock that is no screen and a picture hide nothing
// by design.
TEST_F(LayoutRules, TheHudShowsThroughNoPanelOfAScreenOverIt) {
    auto texture = std::make_shared<engine::Texture2D>(4, 4);
    const engine::SpriteRef picture = engine::UISprite::Create("Picture", "", {0, 0, 4, 4});
    std::const_pointer_cast<engine::UISprite>(picture)->texture = texture;
    struct Case {
        const char* what;
        float dim;      // the screen's layer over the whole view (0: none)
        float backing;  // the alpha of the panel over the crosshair
        bool screen;    // a cover with a canvas of its own, or a cover within the HUD (a lock)
        bool words;     // the panel holds a text
        bool picture;   // a picture of the screen lies between
        bool found;
    } cases[] = {
        {"an 85% panel", 0, 0.85f, true, true, false, true},
        {"an 88% box over a dimmed view", 0.55f, 0.88f, true, true, false, true},
        {"an opaque panel", 0, 1, true, true, false, false},
        {"only the dimming layer", 0.7f, 0, true, false, false, false},
        {"a light frame holding its key", 0.45f, 0.35f, true, true, false, false},
        {"a panel without words", 0, 0.85f, true, false, false, false},
        {"a see-through lock within the HUD", 0, 0.7f, false, true, false, false},
        {"a picture of the screen over it", 0, 0.85f, true, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RectTransform* play = MakeRect("Play", canvas, {0, 0, 1280, 720}, false);
        RectTransform* aim = MakeRect("Crosshair", play, {622, 342, 36, 36});
        aim->GetComponent<engine::Image>()->SetSprite(picture);
        RectTransform* screen = MakeRect("Screen", canvas, {0, 0, 1280, 720}, false);
        screen->gameObject()->AddComponent<engine::CoversBelow>()->reason = "a screen over the HUD";
        if (c.screen) {
            auto* own = screen->gameObject()->AddComponent<engine::Canvas>();
            own->SetOverrideSorting(true);
            own->SetSortingOrder(50);
        }
        if (c.dim > 0) screen->gameObject()->AddComponent<engine::Image>()->SetColor({0, 0, 0, c.dim});
        if (c.backing > 0) {
            RectTransform* panel = MakeRect("Panel", screen, {380, 250, 520, 220});
            panel->GetComponent<engine::Image>()->SetColor({0.05f, 0.05f, 0.08f, c.backing});
            if (c.words) TextIn(MakeRect("Title", panel, {20, 170, 300, 40}, false), "Weapons");
            if (c.picture) MakeRect("Slot", panel, {230, 80, 60, 60})->GetComponent<engine::Image>()->SetSprite(picture);
        }
        const auto findings = Findings();
        EXPECT_EQ(Has(findings, "shows through: Canvas/Screen/Panel"), c.found);
        if (c.found) {
            EXPECT_TRUE(Has(findings, "shows through: Canvas/Screen/Panel [380,250 520x220] lets")) << findings.front();
        }
        play->gameObject()->SetActive(false);
        screen->gameObject()->SetActive(false);
    }
}

// A frame's edge drawn through a button: the button belongs inside the frame or clear of it.
TEST_F(LayoutRules, NoFramesEdgeRunsThroughAButton) {
    auto texture = std::make_shared<engine::Texture2D>(4, 4);
    const engine::SpriteRef white = engine::UISprite::Create("White", "", {0, 0, 4, 4});
    std::const_pointer_cast<engine::UISprite>(white)->texture = texture;
    struct Case {
        const char* what;
        Rect button;
        bool overTheView;  // a button of a screen that covers the framed view
        bool found;
    } cases[] = {
        {"across the frame's top edge", {1106, 600, 150, 56}, false, true},
        {"inside the frame", {1000, 560, 150, 56}, false, false},
        {"above the frame, clear of it", {1106, 650, 150, 56}, false, false},
        {"across its side edge", {1170, 300, 60, 50}, false, true},
        {"a screen's button over the framed view it covers", {1106, 600, 150, 56}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A map's view, 1120 x 600, framed by 4-pixel edges.
        RectTransform* view = MakeRect("View", canvas, {80, 30, 1120, 600}, false);
        for (auto [name, r] : {std::pair{"Top", Rect(0, 596, 1120, 4)}, std::pair{"Left", Rect(0, 0, 4, 600)},
                               std::pair{"Right", Rect(1116, 0, 4, 600)}, std::pair{"Bottom", Rect(0, 0, 1120, 4)}})
            MakeRect(name, view, r)->GetComponent<engine::Image>()->SetSprite(white);
        RectTransform* screen = MakeRect("Screen", canvas, {0, 0, 1280, 720}, false);
        if (c.overTheView) screen->gameObject()->AddComponent<engine::CoversBelow>()->reason = "a screen over the view";
        RectTransform* rt = MakeRect("Close", screen, c.button);
        rt->GetComponent<engine::Image>()->SetColor({0.2f, 0.2f, 0.2f, 1});
        rt->gameObject()->AddComponent<engine::Button>()->SetTargetGraphic(rt->GetComponent<engine::Image>());
        TextIn(MakeRect("Text", rt, {0, 0, c.button.width, c.button.height}, false), "Close");
        // Its own underline is part of it.
        MakeRect("Underline", rt, {10, 4, c.button.width - 20, 2})->GetComponent<engine::Image>()->SetSprite(white);
        const auto findings = Findings();
        EXPECT_EQ(Has(findings, "across a line: control Canvas/Screen/Close"), c.found);
        if (!c.found) ExpectNone(findings);
        view->gameObject()->SetActive(false);
        screen->gameObject()->SetActive(false);
    }
}

// A frame-rate label of the immediate-mode GUI in the screen's top-left corner, at its size 45.
class CornerLabel : public engine::Behaviour {
protected:
    void OnGUI() override {
        engine::GUIStyle style;
        style.fontSize = 45;
        engine::GUI::Label(Rect(0, 0, 1280, 14), "60", style);
    }
};

TEST_F(LayoutRules, TheImmediateGuisTextsLieOverEveryCanvas) {
    GameObject* corner = ButtonAt("Corner", {10, 680, 120, 36})->gameObject();  // 4 px below the top
    GameObject* clear = ButtonAt("Clear", {80, 680, 120, 36})->gameObject();
    corner->SetActive(false);
    GameObject::Create("Label")->AddComponent<CornerLabel>();
    EXPECT_TRUE(Findings().empty()) << "a button right of the digits";
    corner->SetActive(true);
    clear->SetActive(false);
    EXPECT_TRUE(Has(Findings(), "overlap: control Canvas/Corner [10,680 120x36] / gui text '60'"));
}

TEST_F(LayoutRules, CanvasesShownTogetherScaleAlike) {
    ButtonAt("Pixels", {20, 20, 100, 40});
    auto* scaled = GameObject::Create("Scaled");
    auto* rt = scaled->AddComponent<RectTransform>();
    scaled->AddComponent<engine::Canvas>();
    auto* scaler = scaled->AddComponent<engine::CanvasScaler>();
    scaler->SetUiScaleMode(engine::CanvasScaler::ScaleMode::ScaleWithScreenSize);
    scaler->SetReferenceResolution({1280, 720});
    MakeRect("Panel", rt, {300, 300, 100, 40})->GetComponent<engine::Image>()->SetColor({0.2f, 0.2f, 0.2f, 1});
    EXPECT_TRUE(Findings().empty()) << "both at scale 1 at the reference size";
    engine::AppInfo::SetScreen(2400, 1080, 0);
    EXPECT_TRUE(Has(Findings(), "unscaled: canvas Canvas at scale 1.00 beside 1.88 of Scaled"));
    scaled->SetActive(false);
    EXPECT_FALSE(Has(Findings(), "unscaled")) << "a canvas alone";
}

TEST_F(LayoutRules, SlidersAndSwitchesShowTrackHandleAndLabel) {
    RectTransform* row = MakeRect("Row", canvas, {100, 100, 700, 50}, false);
    RectTransform* rt = MakeRect("Bare", row, {220, 10, 300, 30});
    rt->GetComponent<engine::Image>()->SetColor({0, 0, 0, 0.5f});
    rt->gameObject()->AddComponent<engine::Slider>();
    EXPECT_TRUE(Has(Findings(), "bare control: slider Canvas/Row/Bare without handle label"));

    RectTransform* handle = MakeRect("Handle", rt, {0, 0, 16, 30});
    handle->GetComponent<engine::Image>()->SetColor({1, 1, 1, 0.9f});
    rt->GetComponent<engine::Slider>()->SetHandleRect(handle);
    TextIn(MakeRect("Label", row, {0, 0, 200, 50}, false), "Volume");
    EXPECT_FALSE(Has(Findings(), "bare control"));
}

// On a see-through panel over the game's view a slider's track and handle must show whatever the
// view behind is, at the slider's lowest value too (its fill empty, the handle on the track).
TEST_F(LayoutRules, ASlidersTrackAndHandleStandOutFromWhatLiesBehindThem) {
    struct Case {
        const char* what;
        engine::Color panel, track, handle;
        const char* found;  // the finding's end, or none
    } cases[] = {
        {"a light track on a dimmed view", {0, 0, 0, 0.6f}, {0.62f, 0.64f, 0.7f, 1}, {0.95f, 0.95f, 0.92f, 1}, nullptr},
        {"a faint white track on a dimmed view", {0, 0, 0, 0.6f}, {1, 1, 1, 0.18f}, {0.95f, 0.95f, 0.92f, 1}, "track differs by 0.11"},
        {"a dark track on a dimmed view", {0, 0, 0, 0.6f}, {0.1f, 0.1f, 0.12f, 1}, {0.95f, 0.95f, 0.92f, 1}, "track differs by 0.10"},
        {"a faint track on an opaque panel", {0.1f, 0.1f, 0.12f, 1}, {1, 1, 1, 0.18f}, {0.95f, 0.95f, 0.92f, 1}, "track differs by 0.16"},
        {"a handle the colour of its track", {0, 0, 0, 0.6f}, {0.62f, 0.64f, 0.7f, 1}, {0.62f, 0.64f, 0.7f, 1}, "handle differs by 0.00"},
        // On the track at the lowest value it shows; on the full fill it would not.
        {"a handle the colour of the fill", {0, 0, 0, 0.6f}, {0.62f, 0.64f, 0.7f, 1}, {0.85f, 0.25f, 0.2f, 1}, "handle differs by 0.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RectTransform* panel = MakeRect("Panel", canvas, {0, 0, 1280, 720});
        panel->GetComponent<engine::Image>()->SetColor(c.panel);
        RectTransform* row = MakeRect("Row", panel, {100, 100, 700, 50}, false);
        TextIn(MakeRect("Label", row, {0, 0, 200, 50}, false), "Volume");
        RectTransform* rt = MakeRect("Slider", row, {220, 10, 300, 30});
        rt->GetComponent<engine::Image>()->SetColor(c.track);
        auto* slider = rt->gameObject()->AddComponent<engine::Slider>();
        RectTransform* handle = MakeRect("Handle", rt, {0, -4, 16, 8});  // the slider stretches it over its height
        handle->GetComponent<engine::Image>()->SetColor(c.handle);
        slider->SetHandleRect(handle);
        RectTransform* fill = MakeRect("Fill", rt, {0, 0, 0, 0});
        fill->GetComponent<engine::Image>()->SetColor({0.85f, 0.25f, 0.2f, 1});
        slider->SetFillRect(fill);
        slider->SetValue(0);
        const auto findings = Findings();
        if (c.found) {
            EXPECT_TRUE(Has(findings, "faint control: slider Canvas/Panel/Row/Slider " + std::string(c.found))) << findings.size()
                << (findings.empty() ? "" : "\n  " + findings.front());
        } else {
            ExpectNone(findings);
        }
        panel->gameObject()->SetActive(false);
    }
}

// A switch's box is all that shows of it while it is off: on a dark panel a dark box is not seen.
TEST_F(LayoutRules, ASwitchsBoxAndMarkStandOutFromWhatLiesBehindThem) {
    struct Case {
        const char* what;
        engine::Color box, mark;
        const char* found;  // the finding's end, or none
    } cases[] = {
        {"a light box with a red mark", {0.62f, 0.65f, 0.72f, 1}, {0.85f, 0.25f, 0.2f, 1}, nullptr},
        {"a dark box on the dark panel", {0.1f, 0.1f, 0.12f, 0.75f}, {0.85f, 0.25f, 0.2f, 0.75f}, "box differs by 0.08"},
        {"a mark the colour of its box", {0.62f, 0.65f, 0.72f, 1}, {0.62f, 0.65f, 0.72f, 1}, "mark differs by 0.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RectTransform* panel = MakeRect("Panel", canvas, {0, 0, 1280, 720});
        panel->GetComponent<engine::Image>()->SetColor({0, 0, 0, 0.6f});
        RectTransform* row = MakeRect("Row", panel, {100, 100, 700, 50}, false);
        TextIn(MakeRect("Label", row, {60, 0, 200, 50}, false), "Tutorial");
        RectTransform* rt = MakeRect("Switch", row, {0, 0, 48, 48});
        rt->GetComponent<engine::Image>()->SetColor(c.box);
        auto* toggle = rt->gameObject()->AddComponent<engine::Toggle>();
        toggle->SetTargetGraphic(rt->GetComponent<engine::Image>());
        RectTransform* mark = MakeRect("Mark", rt, {8, 8, 32, 32});
        mark->GetComponent<engine::Image>()->SetColor(c.mark);
        toggle->SetGraphic(mark->GetComponent<engine::Image>());
        toggle->SetIsOn(false);
        const auto findings = Findings();
        if (c.found) {
            EXPECT_TRUE(Has(findings, "faint control: switch Canvas/Panel/Row/Switch " + std::string(c.found)))
                << findings.size() << (findings.empty() ? "" : "\n  " + findings.front());
        } else {
            ExpectNone(findings);
        }
        panel->gameObject()->SetActive(false);
    }
}

// A dialog of a screen dims the whole canvas: a button of the canvas drawn after the screen shows
// bright over the dimming; drawn before the screen, or under a later notice, it is meant.
TEST_F(LayoutRules, ADialogWithinAScreenDimsWhatIsDrawnOverTheScreenToo) {
    RectTransform* screen = MakeRect("Shop", canvas, {0, 0, 1280, 720});
    screen->GetComponent<engine::Image>()->SetColor({0.05f, 0.07f, 0.1f, 1});
    RectTransform* dialog = MakeRect("Dialog", screen, {0, 0, 1280, 720});
    dialog->GetComponent<engine::Image>()->SetColor({0, 0, 0, 0.6f});
    dialog->gameObject()->AddComponent<engine::CoversBelow>()->reason = "a dialog over the shop";
    TextIn(MakeRect("Title", dialog, {540, 400, 200, 40}, false), "Gems");
    GameObject* button = ButtonAt("ShopButton", {70, 650, 130, 50})->gameObject();
    Frame();
    layout_check::Options options;
    options.top = {screen->gameObject()};
    EXPECT_TRUE(Has(layout_check::Check(options), "over a dialog: Canvas/ShopButton")) << "drawn after the screen and its dialog";
    options.top = {dialog->gameObject()};
    EXPECT_FALSE(Has(layout_check::Check(options), "over a dialog")) << "the dialog alone on top is a screen of its own";
    options.top = {screen->gameObject()};
    button->transform()->SetAsFirstSibling();
    Frame();
    EXPECT_FALSE(Has(layout_check::Check(options), "over a dialog")) << "drawn before the screen, under the dimming";
    button->transform()->SetAsLastSibling();
    button->AddComponent<engine::CoversBelow>()->reason = "a notice over everything";
    Frame();
    EXPECT_FALSE(Has(layout_check::Check(options), "over a dialog"));
}

// A lock's word over the button it covers: the button's own label shows through a see-through lock.
TEST_F(LayoutRules, ACoversTextOverATextItCoversHidesIt) {
    RectTransform* gift = ButtonAt("Gift", {20, 400, 150, 60})->GetComponent<RectTransform>();
    TextIn(MakeRect("Label", gift, {0, 0, 150, 60}, false), "Gift", 22)->alignment = engine::TextAnchor::MiddleCenter;
    RectTransform* lock = MakeRect("Lock", canvas, {20, 400, 150, 60});
    lock->gameObject()->AddComponent<engine::CoversBelow>()->reason = "a lock";
    TextIn(MakeRect("Text", lock, {0, 0, 150, 60}, false), "Unlock", 22)->alignment = engine::TextAnchor::MiddleCenter;
    for (auto [alpha, found] : {std::pair{0.7f, true}, std::pair{1.0f, false}}) {
        SCOPED_TRACE(alpha);
        lock->GetComponent<engine::Image>()->SetColor({0.2f, 0.1f, 0.1f, alpha});
        const auto findings = Findings();
        EXPECT_EQ(Has(findings, "text through cover: text 'Unlock' Canvas/Lock/Text"), found);
        if (!found) ExpectNone(findings);
    }
}

}  // namespace
}  // namespace hud_test
