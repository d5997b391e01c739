/*
 * Builds the sound side of a scene in code: sound managers and zones, and the UI panels that go
 * with them. RegisterAudioTemplates comes first, because BuildGameAudio looks its templates up by
 * name while it wires the point sounds, the ambient zones and the message log. BuildGameAudio and
 * BuildMenuAudio then each build one scene's set, sharing AddMusic and the small UI helpers Rect,
 * TextIn and Fill. Both hang their panels on a canvas found by path, so that canvas has to exist
 * beforehand. Both end with Localize, so that the labels they have just made are covered too.
 */
#include "content/Audio.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/platform/EnumTable.h"
#include "engine/platform/Resources.h"
#include "engine/render/Texture.h"
#include "engine/scene/SceneAll.h"
#include "engine/scene/Templates.h"
#include "engine/time/Time.h"
#include "engine/ui/UIAll.h"
#include "game/core/AmbientSoundPoint.h"
#include "game/core/BackgroundMusic.h"
#include "game/core/BaseSoundController.h"
#include "game/core/InGameLogManager.h"
#include "game/core/LocalizationManager.h"
#include "game/core/MusicManager.h"
#include "game/core/PointSoundManager.h"
#include "game/core/PseudoDynamicObject.h"
#include "game/core/RadioManager.h"
#include "game/core/SoundManager.h"
#include "game/progress/SyncStoredData.h"
#include "game/ui/DesktopControls.h"

namespace content {

using engine::GameObject;
using engine::RectTransform;
using engine::Transform;
using engine::Vector2;
using engine::Vector3;

namespace {

// The log's timings and one message's height: a message rises fast enough that the next one,
// appearing at least StartedShowTime later at the start position, stands below it with a gap.
constexpr float LogStartedShowTime = 0.6f;
constexpr float LogMessageLifeTime = 3;
constexpr float LogMessageHeight = 36;
constexpr float LogMessageWidth = 290;
constexpr float LogMessageGap = 4;
// One message and its gap per StartedShowTime: (36 + 4) / 0.6 is about 66.7 units a second. After
// 0.6 s a message has climbed 40, which leaves 4 free above the next one. Deriving the speed keeps
// this true when a height, gap or time changes.
constexpr float LogRiseSpeed = (LogMessageHeight + LogMessageGap) / LogStartedShowTime;

constexpr float LogMessagePadding = 10;

// A shown log message rises from where the log put it, in game time (a pause holds it). Its
// backing (drawn before its words, on the same object) is as wide as its words and a margin, so
// the words read over the bright city; a long message takes the whole line, its words smaller.
class RisingLogMessage : public engine::Behaviour {
protected:
    // Moves on from the present position each frame, so the start is wherever the log put the
    // message. The width is worked out here and not in the template, which is built before the
    // words are known. With 10 of padding on either side, words 200 wide get a backing of 220,
    // while words 300 wide would need 320 and are held at 290.
    void Update() override {
        auto* rt = dynamic_cast<RectTransform*>(transform());
        if (!rt) return;
        rt->SetAnchoredPosition(rt->anchoredPosition() + Vector2(0, LogRiseSpeed * engine::Time::deltaTime()));
        if (auto* text = GetComponent<engine::Text>()) {
            rt->SetSizeDelta({std::min(LogMessageWidth, text->preferredWidth() + 2 * LogMessagePadding), LogMessageHeight});
        }
    }
};

// The converter's panel shows for its few seconds whatever the outcome, and a start with nothing
// to convert writes no words: its backing shows only under words, not as an empty box.
class BackingUnderWords : public engine::Behaviour {
public:
    // Both are set by BuildMenuAudio after the component is added. Update copes with either being
    // empty: no Backing means nothing to do, no Words counts as no text.
    engine::Ptr<engine::Image> Backing;
    engine::Ptr<engine::Text> Words;

protected:
    void Update() override {
        // Only the image component is switched, not its object, because this behaviour and the
        // words' object hang on that same panel and have to stay active.
        if (engine::Image* backing = Backing.get())
            backing->SetEnabled(Words && !Words->text().empty());
    }
};

// Adds the folder, so callers pass the bare clip name.
engine::AudioClipPtr Clip(const std::string& name) { return engine::Resources::LoadAudioClip("Sounds/" + name); }

// The common body of the three sound templates. They differ only in the spatial blend: 0.8 keeps a
// part of the sound independent of position, 1 makes it fully positional. Play on awake is off so
// that a fresh copy stays silent until it is told to play.
void SoundObject(GameObject& root, float spatial) {
    auto* s = root.AddComponent<engine::AudioSource>();
    s->SetPlayOnAwake(false);
    s->SetSpatialBlend(spatial);
    s->SetMaxDistance(120);
}

// Makes a UI rectangle whose pivot equals its anchor, so the offset runs from a point of the
// parent to the same point of the rectangle. With anchor {1, 0.5} and offset {-8, 0} the right
// edge stands 8 inside the parent's right edge, vertically centred. A null parent puts the object
// at the root of the scene.
RectTransform* Rect(const std::string& name, Transform* parent, Vector2 anchor, Vector2 offset, Vector2 size) {
    auto* rt = GameObject::Create(name, parent)->AddComponent<RectTransform>();
    rt->SetAnchors(anchor, anchor);
    rt->SetPivot(anchor);
    rt->SetAnchoredPosition(offset);
    rt->SetSizeDelta(size);
    return rt;
}

// Adds words to an existing rectangle. They are no raycast target, so they don't catch the pointer
// in front of a control.
engine::Text* TextIn(RectTransform* rt, const std::string& text, int size, engine::TextAnchor alignment) {
    auto* t = rt->gameObject()->AddComponent<engine::Text>();
    t->SetText(text);
    t->SetFontSize(size);
    t->alignment = alignment;
    t->SetRaycastTarget(false);
    return t;
}

// Adds a plain coloured image that ignores the pointer. A caller that needs input on it has to
// turn the raycast target on again, as VolumeSlider does.
engine::Image* Fill(RectTransform* rt, engine::Color color) {
    auto* image = rt->gameObject()->AddComponent<engine::Image>();
    image->SetColor(color);
    image->SetRaycastTarget(false);
    return image;
}

// A small flat sprite of one colour with a band across it, made once per name.
engine::SpriteRef Badge(const char* name, engine::Color body, engine::Color band) {
    constexpr int n = 32;
    auto texture = std::make_shared<engine::Texture2D>(n, n);
    texture->name = name;
    std::vector<engine::Color> px(static_cast<std::size_t>(n * n), body);
    // Rows 12 to 19 make a band 8 high, with 12 rows of the body colour on either side of it in
    // the 32.
    for (int y = 12; y < 20; ++y)
        for (int x = 0; x < n; ++x) px[static_cast<std::size_t>(y * n + x)] = band;
    texture->SetPixels(px);
    texture->Apply();
    auto sprite = std::make_shared<engine::UISprite>();
    sprite->name = name;
    sprite->rect = engine::Rect(0, 0, n, n);
    sprite->texture = texture;
    return sprite;
}

void AddPointSounds() {
    auto* manager = GameObject::Create("PointSoundManager")->AddComponent<Game::PointSoundManager>();
    manager->pointSound = engine::Templates::Find(AudioTemplates::PointSound);
    manager->SamplePointSound3D = engine::Templates::Find(AudioTemplates::PointSound3D);
    // The clip list follows the enum: a new member of TypeOfSound gets an entry by itself, but
    // needs a clip of exactly the member's name in the sounds folder. None is skipped because it
    // stands for no sound kind.
    for (const auto& member : engine::enumTable<Game::TypeOfSound>.members) {
        if (member.value == Game::TypeOfSound::None) continue;
        const std::string name(member.name);
        manager->AudioClips.push_back({name, nullptr, Clip(name), 1, member.value});
    }
    // This entry and the next carry the type None, so their name is what tells them apart.
    manager->AudioClips.push_back({"QwestFailed", nullptr, Clip("QwestFailed"), 1, Game::TypeOfSound::None});
    // The cars' light knocks by name.
    manager->AudioClips.push_back({"Hit", nullptr, Clip("hit"), 0.6f, Game::TypeOfSound::None});
}

void AddAmbientZones(const Vector3& playerStart) {
    GameObject::Create(Game::AmbientSoundPoint::PointsParetName);
    const auto* prefab = engine::Templates::Find(AudioTemplates::AmbientPoint);
    auto* street = GameObject::Create("StreetAmbient");
    // Zone centres are world positions. The park below is a child of the street object but is
    // placed from playerStart as well, so the street's 5 m of height isn't added to it.
    street->transform()->SetPosition(playerStart + Vector3(0, 5, AmbientZoneAhead));
    auto* zone = street->AddComponent<Game::AmbientSoundPoint>();
    zone->CurrZoneType = Game::AmbientSoundPoint::ZoneType::Box;
    zone->BoxRect = {StreetZoneSize, 20, StreetZoneSize};
    zone->AmbiantPointPrefab = prefab;
    zone->AmbientPoints = {{"Traffic", {}, nullptr, 0, Clip("AmbientCity"), 0.8f, 0.1f}};
    // The park inside it: while the park plays, the street fades down.
    auto* park = GameObject::Create("ParkAmbient", street->transform());
    park->transform()->SetPosition(playerStart + Vector3(ParkZoneOffsetX, 1, 0));
    auto* inner = park->AddComponent<Game::AmbientSoundPoint>();
    inner->CurrZoneType = Game::AmbientSoundPoint::ZoneType::Sphere;
    inner->SwitchingDistance = ParkZoneRadius;
    inner->AmbiantPointPrefab = prefab;
    inner->AmbientPoints = {{"Birds", {}, nullptr, 0, Clip("AmbientPark"), 0.9f, 0.0f}};
}

// The source is added before the music component on the same object, and does not start by itself.
// Both scenes call this, so the menu and the game get the same clips.
Game::BackgroundMusic* AddMusic() {
    auto* go = GameObject::Create("BackgroundMusic");
    auto* source = go->AddComponent<engine::AudioSource>();
    source->SetPlayOnAwake(false);
    auto* music = go->AddComponent<Game::BackgroundMusic>();
    music->Clips = {Clip("MenuMusic1"), Clip("MenuMusic2")};
    music->TimeQuestClip = Clip("QwestTimerLoop");
    music->MusicVolumeFactor = 1;
    return music;
}

void AddRadio(Transform* hud) {
    auto* radio = GameObject::Create("RadioManager")->AddComponent<Game::RadioManager>();
    // The row adds up to the panel's 300: a margin of 6, the logo to 50, a gap of 6, the name from
    // 56 to 292 and a margin of 8. Change one width and the others have to follow.
    RectTransform* panel = Rect("RadioPanel", hud, {0.5f, 1}, {0, -110}, {300, 56});
    Fill(panel, {0.05f, 0.05f, 0.08f, 0.7f});
    RectTransform* logo = Rect("RadioLogo", panel, {0, 0.5f}, {6, 0}, {44, 44});
    auto* logoImage = Fill(logo, {1, 1, 1, 1});
    RectTransform* name = Rect("RadioName", panel, {1, 0.5f}, {-8, 0}, {236, 48});
    auto* nameText = TextIn(name, "", 24, engine::TextAnchor::MiddleLeft);
    // Hidden from the start; the manager receives the panel below and with it the means to show
    // it.
    panel->gameObject()->SetActive(false);
    radio->RadioPanel = panel->gameObject();
    radio->RadioLogoImage = logoImage;
    radio->RadioNameText = nameText;
    radio->RadioStations = RadioStations();
}

// Where the log's messages rise. With the touch controls shown: right of the HUD's left column
// (bars, weapon, offers) and below the top row, clear of the sticks, through the view's upper
// left. At the desk the sticks stand hidden and the middle of the view stays clear: from the
// bottom-left corner, where the move stick stands on a touch screen.
class LogPlace : public engine::Behaviour {
protected:
    // Checked every frame because the controls can be hidden or shown during play. The rectangle
    // is written only on the first placing and when the side changes.
    void Update() override {
        // The lookup by path is repeated until the controls are found. Until then the place is the
        // one for touch.
        if (!desk_)
            if (GameObject* controls = GameObject::Find("UI/Canvas/Game/Controls")) desk_ = controls->GetComponent<Game::DesktopControls>();
        const bool desk = desk_ && desk_->hidden();
        if (placed_ && desk == desk_side_) return;
        auto* rt = dynamic_cast<RectTransform*>(transform());
        if (!rt) return;
        // Anchor and pivot move together, so the offset is always measured from the chosen corner:
        // 20 in and 20 up from the bottom left, or 330 in and 170 down from the top left.
        const Vector2 corner = desk ? Vector2(0, 0) : Vector2(0, 1);
        rt->SetAnchors(corner, corner);
        rt->SetPivot(corner);
        rt->SetAnchoredPosition(desk ? Vector2(20, 20) : Vector2(330, -170));
        placed_ = true;
        desk_side_ = desk;
    }

private:
    engine::Ptr<Game::DesktopControls> desk_;
    // placed_ forces the first placing, since desk_side_ starts as false and would otherwise match
    // the touch case before anything was set.
    bool placed_ = false, desk_side_ = false;
};

void AddLog(Transform* hud) {
    // Tall enough for a message over its whole rise.
    const float height = LogMessageHeight + LogRiseSpeed * LogMessageLifeTime;
    // The height comes to 36 + 66.7 * 3 = 236. The position is the same as LogPlace's touch
    // position, so the two should be changed together.
    RectTransform* panel = Rect("InGameLogPanel", hud, {0, 1}, {330, -170}, {LogMessageWidth, height});
    panel->gameObject()->AddComponent<LogPlace>();
    // The bottom-left corner of the panel, with the size of one message, which leaves the rest of
    // the height for the rise.
    RectTransform* start = Rect("StartTextPosition", panel, {0, 0}, {0, 0}, {LogMessageWidth, LogMessageHeight});
    auto* log = GameObject::Create("InGameLogManager")->AddComponent<Game::InGameLogManager>();
    log->TextSample = engine::Templates::Find(AudioTemplates::LogMessage);
    log->InGameLogPanel = panel->gameObject();
    log->StartTextPosition = start;
    log->MaxMessageCount = 4;
    log->StartedShowTime = LogStartedShowTime;
    log->MessageLifeTime = LogMessageLifeTime;
}

// A labelled slider of the settings strip.
engine::Slider* VolumeSlider(const std::string& name, Transform* parent, Vector2 offset, const std::string& label) {
    RectTransform* rt = Rect(name, parent, {0.5f, 0}, offset, {300, 26});
    Fill(rt, {0, 0, 0, 0.5f});
    // Rect makes a point anchor of no size; stretching the anchors over the parent afterwards
    // gives a rectangle that follows the parent's size. The fill inside it is made the same way.
    RectTransform* area = Rect("Fill Area", rt, {0, 0}, {0, 0}, {0, 0});
    area->SetAnchors({0, 0}, {1, 1});
    RectTransform* fill = Rect("Fill", area, {0, 0}, {0, 0}, {0, 0});
    fill->SetAnchors({0, 0}, {1, 1});
    Fill(fill, {0.85f, 0.25f, 0.2f, 0.9f});
    // Fill turned this off, but the slider needs its background to receive the pointer. The
    // coloured fill stays out of the way.
    rt->gameObject()->GetComponent<engine::Image>()->SetRaycastTarget(true);
    auto* slider = rt->gameObject()->AddComponent<engine::Slider>();
    slider->SetFillRect(fill);
    // The anchor stays on the slider's left edge while the pivot moves to the label's right edge,
    // so the label ends 12 to the left of the slider instead of lying over it.
    TextIn(Rect("Label", rt, {0, 0.5f}, {-12, 0}, {160, 30}), label, 20, engine::TextAnchor::MiddleRight)
        ->rectTransform()->SetPivot({1, 0.5f});
    return slider;
}

}  // namespace

// Has to run before BuildGameAudio, which finds these templates by name.
void RegisterAudioTemplates() {
    engine::Templates::Register(AudioTemplates::PointSound, [](GameObject& go) { SoundObject(go, 0.8f); });
    engine::Templates::Register(AudioTemplates::PointSound3D, [](GameObject& go) { SoundObject(go, 1); });
    engine::Templates::Register(AudioTemplates::AmbientPoint, [](GameObject& go) { SoundObject(go, 1); });
    engine::Templates::Register(AudioTemplates::LogMessage, [](GameObject& go) {
        auto* rt = go.AddComponent<RectTransform>();
        rt->SetAnchors({0, 0}, {0, 0});
        rt->SetPivot({0, 0});
        rt->SetSizeDelta({LogMessageWidth, LogMessageHeight});
        // The image has to be added before the text, since the two share one object and the
        // backing is drawn first.
        auto* backing = go.AddComponent<engine::Image>();
        backing->SetColor({0.02f, 0.03f, 0.05f, 0.6f});
        backing->SetRaycastTarget(false);
        auto* text = go.AddComponent<engine::Text>();
        text->SetFontSize(26);
        // A long message takes a smaller size within its line.
        text->resizeTextForBestFit = true;
        text->resizeTextMinSize = 14;
        text->resizeTextMaxSize = 26;
        text->alignment = engine::TextAnchor::MiddleCenter;
        text->SetRaycastTarget(false);
        go.AddComponent<RisingLogMessage>();
    });
}

void BuildGameAudio(const Vector3& playerStart) {
    AddPointSounds();
    AddAmbientZones(playerStart);
    AddMusic();
    GameObject::Create("Sky")->AddComponent<Game::SkyboxRotate>();
    GameObject* hud = GameObject::Find("UI/Canvas/Game");
    // Without a HUD the radio and log panels are still built, but at the root of the scene.
    Transform* parent = hud ? hud->transform() : nullptr;
    AddRadio(parent);
    AddLog(parent);
    if (GameObject* ui = GameObject::Find("UI")) Localize(ui);
}

void BuildMenuAudio() {
    AddMusic();
    GameObject* canvas = GameObject::Find("UI/Canvas");
    Transform* parent = canvas ? canvas->transform() : nullptr;

    // The settings strip along the bottom: the master music switch and the two volumes.
    RectTransform* strip = Rect("SoundSettings", parent, {0.5f, 0}, {0, 20}, {760, 150});
    auto* local = strip->gameObject()->AddComponent<Game::LocalSoundManager>();
    // The slider handlers hold this pointer and test it on each call, so a change that arrives
    // when it is empty does nothing.
    engine::Ptr<Game::LocalSoundManager> settings(local);
    auto* sound = VolumeSlider("SoundSlider", strip, {90, 90}, "Sound");
    // The stored volume is put on the slider without a notification, so that opening the menu
    // doesn't count as a change by the player. The music slider does the same.
    sound->SetValueWithoutNotify(Game::SoundManager::Instance().GetSoundValue());
    sound->onValueChanged.Add([settings](float v) {
        if (settings) settings->SetSoundVolume(v);
    });
    auto* music = VolumeSlider("MusicSlider", strip, {90, 50}, "Music");
    music->SetValueWithoutNotify(Game::SoundManager::Instance().GetMusicValue());
    music->onValueChanged.Add([settings](float v) {
        if (settings) settings->SetMusicVolume(v);
    });
    auto* switcher = strip->gameObject()->AddComponent<Game::MusicManager>();
    RectTransform* on = Rect("MusicOn", strip, {0, 0}, {10, 10}, {150, 36});
    TextIn(on, "Music on", 22, engine::TextAnchor::MiddleLeft);
    // Lies exactly over "Music on". It starts inactive so that the two labels don't show on top of
    // each other.
    RectTransform* off = Rect("MusicOff", strip, {0, 0}, {10, 10}, {150, 36});
    TextIn(off, "Music off", 22, engine::TextAnchor::MiddleLeft);
    off->gameObject()->SetActive(false);
    switcher->music_on = on->gameObject();
    switcher->music_off = off->gameObject();

    // The localised logo beside the title.
    RectTransform* logo = Rect("LogoImage", parent, {0.5f, 1}, {-330, -120}, {96, 96});
    Fill(logo, {1, 1, 1, 1});
    auto* localized = logo->gameObject()->AddComponent<Game::LocalizationImage>();
    localized->zh = Badge("LogoZh", {0.85f, 0.15f, 0.15f, 1}, {1, 0.85f, 0.2f, 1});
    localized->en = Badge("LogoEn", {0.15f, 0.3f, 0.8f, 1}, {1, 1, 1, 1});

    // The old-save converter and the panel that shows its outcome for a few seconds.
    RectTransform* panel = Rect("SyncPanel", parent, {0.5f, 0.5f}, {0, 160}, {640, 90});
    engine::Image* backing = Fill(panel, {0.05f, 0.05f, 0.08f, 0.8f});
    RectTransform* text = Rect("SyncText", panel, {0.5f, 0.5f}, {0, 0}, {620, 80});
    auto* debugText = TextIn(text, "", 20, engine::TextAnchor::MiddleCenter);
    auto* underWords = panel->gameObject()->AddComponent<BackingUnderWords>();
    underWords->Backing = backing;
    underWords->Words = debugText;
    // Off before the first Update, so that no empty box shows for a frame.
    backing->SetEnabled(false);
    auto* sync = GameObject::Create("SyncStoredData")->AddComponent<Game::SyncStoredData>();
    sync->work = true;
    sync->VersionKey = "skyline-2";
    sync->MoneyExchangeRate = 0.5f;
    sync->ExpExchangeRate = 0.5f;
    sync->debug = debugText;
    sync->Panel = panel->gameObject();

    if (GameObject* ui = GameObject::Find("UI")) Localize(ui);
}

// Each call builds the list anew, badges included. Every station has a name, a logo and two clips.
std::vector<Game::RadioManager::RadioStation> RadioStations() {
    return {
        {"Skyline FM", Badge("RadioLogoFM", {0.9f, 0.3f, 0.2f, 1}, {1, 1, 1, 1}), {Clip("RadioStation1"), Clip("RadioStation1b")}},
        {"Harbour Beat", Badge("RadioLogoBeat", {0.2f, 0.4f, 0.9f, 1}, {1, 0.9f, 0.3f, 1}), {Clip("RadioStation2"), Clip("RadioStation2b")}},
        {"Night Bass", Badge("RadioLogoBass", {0.2f, 0.2f, 0.25f, 1}, {0.6f, 0.2f, 0.9f, 1}), {Clip("RadioStation3"), Clip("RadioStation3b")}},
    };
}

// Uses the text a label shows now as its key, so it has to run while the label still holds its
// original words. Labels that already have the component are skipped, which makes a second run
// over the same root harmless. If the table isn't loaded nothing is added, and a later call is
// needed.
void Localize(GameObject* root) {
    if (!root) return;
    auto& table = Game::LocalizationManager::GetInstance();
    if (!table.Loaded()) return;
    // The argument true takes in inactive objects, so labels hidden at the start, such as "Music
    // off", are covered as well.
    for (auto* text : root->GetComponentsInChildren<engine::Text>(true)) {
        if (text->text().empty() || text->GetComponent<Game::LocalizationText>()) continue;
        if (!table.HasKey(text->text())) continue;
        text->gameObject()->AddComponent<Game::LocalizationText>()->key = text->text();
    }
}

}  // namespace content
