// Sound, the radio, the message log and the props in the Game scene, driven as a player would:
// the radio comes on in the car the player gets into (its station logged, changed on release of
// the radio keys, found again as if live), goes off on leaving and is blocked by a timed
// mission's loop; quest messages appear spaced on the log panel; a pause silences point sounds
// and ambient loops and the resume brings them back; a car driven into a street lamp knocks it
// over and keeps its speed, and the lamp's sector going off and on puts it back. Also what the
// scene holds: one music player for the run, zones that meet one collider of the player.

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "content/Vehicles.h"
#include "content/world/City.h"
#include "engine/scene/SceneAll.h"
#include "engine/ui/UIAll.h"
#include "game/core/AmbientSoundPoint.h"
#include "game/core/BackgroundMusic.h"
#include "game/core/GameplayUtils.h"
#include "game/core/InGameLogManager.h"
#include "game/core/PointSoundManager.h"
#include "game/core/PseudoDynamicObject.h"
#include "game/core/RadioManager.h"
#include "game/core/SectorManager.h"
#include "game/missions/Dialog.h"
#include "game/missions/GameEventManager.h"
#include "game/player/Player.h"
#include "game/player/PlayerInteractionsManager.h"
#include "game/vehicles/DrivableVehicle.h"
#include "tests/support/GameSceneFixture.h"

namespace camera_test {
namespace {

using Game::Vehicles::DrivableCar;

class GameSceneSound : public GameSceneOnFoot {
protected:
    void SetUp() override {
        GameSceneOnFoot::SetUp();
        start = content::city::DefaultLayout().FindAnchor("", "PlayerStart")->position;
    }
    void TearDown() override {
        Game::GameplayUtils::ResumeGame();
        GameSceneOnFoot::TearDown();
    }

    DrivableCar* ParkedCar() { return CarNear(content::ParkedNearStart(start)); }
    // Stands the body by the driver's door, taps the get-in button (which shows again 5 s after
    // leaving) and waits until it sits.
    void GetIn(DrivableCar* car) {
        player->transform()->SetPosition(car->transform()->position() + Vector3(1.65f, 0, 2.5f));
        ASSERT_TRUE(Until([&] { return hub->GetInVehicleButton->activeInHierarchy(); }, 6)) << "the get-in button shows";
        ASSERT_EQ(hub->LastDrivableVehicle.get(), car);
        Tap(hub->GetInVehicleButton.get());
        ASSERT_TRUE(Until([&] { return hub->sitInVehicle; }, 6)) << "walked to the door and sat";
    }
    void GetOut() {
        ASSERT_TRUE(Until([&] { return hub->GetOutVehicleButton->activeInHierarchy(); }, 6)) << "the get-out button shows";
        Tap(hub->GetOutVehicleButton.get());
        ASSERT_TRUE(Until([&] { return !hub->inVehicle; }, 4)) << "out";
    }
    // Presses and releases a key over a few frames.
    void Press(KeyCode key, int heldFrames) {
        script->KeyDown(key);
        Frames(heldFrames);
        script->KeyUp(key);
        Frame();
    }

    Game::RadioManager* radio() { return Game::RadioManager::Instance(); }
    AudioSource* Music() { return Game::BackgroundMusic::Instance()->GetAudioSource(); }
    Game::InGameLogManager* messages() { return Game::InGameLogManager::Instance(); }

    Vector3 start{0};
};

TEST_F(GameSceneSound, TheSceneHoldsOneMusicPlayerAndZonesThatMeetOneColliderOfThePlayer) {
    EXPECT_EQ(FindObjectsOfType<Game::BackgroundMusic>(true).size(), 1u);
    ASSERT_NE(Game::BackgroundMusic::Instance(), nullptr);
    EXPECT_EQ(FindObjectsOfType<Game::RadioManager>(true).size(), 1u);
    EXPECT_EQ(FindObjectsOfType<Game::AmbientSoundPoint>(true).size(), 2u);

    // Of all the player's colliders only one is on a layer the zones' layer meets: a zone is
    // entered and left once, never left while another of the player's colliders is still in it.
    const int zones = LayerMask::NameToLayer(Game::AmbientSoundPoint::AmbiantSoundLayerName);
    ASSERT_GE(zones, 0);
    std::vector<std::string> meeting;
    for (auto* c : player->GetComponentsInChildren<Collider>(true))
        if (!Physics::GetIgnoreLayerCollision(zones, c->gameObject()->layer()))
            meeting.push_back(c->gameObject()->name() + " on " + LayerMask::LayerToName(c->gameObject()->layer()));
    ASSERT_EQ(meeting.size(), 1u) << ::testing::PrintToString(meeting);
}

TEST_F(GameSceneSound, TheRadioPlaysInTheCarChangesOnReleaseResumesAsLiveAndStopsOnLeaving) {
    auto* car = ParkedCar();
    ASSERT_NE(car, nullptr);
    EXPECT_FALSE(radio()->IsPlaying());
    EXPECT_FALSE(radio()->RadioPanel->activeInHierarchy());

    GetIn(car);
    ASSERT_TRUE(radio()->IsPlaying()) << "getting in turns the radio on";
    EXPECT_TRUE(radio()->RadioPanel->activeInHierarchy());
    ASSERT_TRUE(Music()->isPlaying());
    ASSERT_NE(Music()->clip(), nullptr);
    EXPECT_TRUE(Music()->clip()->streamed()) << "station tracks stream from disk";
    const int first = radio()->CurrentRadioIndex();
    const std::string name = radio()->RadioStations[static_cast<std::size_t>(first)].Name;
    EXPECT_EQ(radio()->RadioNameText->text(), name);
    bool logged = false;
    for (const auto& m : messages()->Queue) logged = logged || (m.Type == Game::MessageType::RadioName && m.Text == name);
    EXPECT_TRUE(logged) << "the station's name goes to the log";

    // Near the start of its clip, so the station is found again in the same clip.
    Music()->SetTime(2);
    const std::string clip = Music()->clip()->name();
    Frames(50);
    const float leftAt = Music()->time();
    const float leftTime = Time::time();
    EXPECT_NEAR(leftAt, 3, 0.05f) << "the clip plays on in game time";

    // "." held: nothing yet; released: the next station, once.
    script->KeyDown(KeyCode::Period);
    Frames(10);
    EXPECT_EQ(radio()->CurrentRadioIndex(), first);
    script->KeyUp(KeyCode::Period);
    Frames(2);
    const int count = static_cast<int>(radio()->RadioStations.size());
    const int next = (first + 1) % count;
    ASSERT_EQ(radio()->CurrentRadioIndex(), next);
    EXPECT_EQ(radio()->RadioNameText->text(), radio()->RadioStations[static_cast<std::size_t>(next)].Name);
    EXPECT_EQ(messages()->Queue.back().Text, radio()->RadioStations[static_cast<std::size_t>(next)].Name);
    Frames(150);  // 3 s on the next station

    // "," back: the first station plays on as if it had run meanwhile.
    Press(KeyCode::Comma, 3);
    ASSERT_EQ(radio()->CurrentRadioIndex(), first);
    EXPECT_EQ(Music()->clip()->name(), clip);
    EXPECT_NEAR(Music()->time(), leftAt + (Time::time() - leftTime), 0.05f);

    // Out of the car: the radio, its panel and the music stop.
    GetOut();
    EXPECT_FALSE(radio()->IsPlaying());
    EXPECT_FALSE(radio()->RadioPanel->activeInHierarchy());
    EXPECT_FALSE(Music()->isPlaying());
    EXPECT_EQ(log.Count(LogLevel::Exception), 0);
}

TEST_F(GameSceneSound, ATimedMissionsLoopTurnsTheRadioOffAndKeepsItOffUntilTheMissionEnds) {
    auto* car = ParkedCar();
    GetIn(car);
    ASSERT_TRUE(radio()->IsPlaying());
    Frames(251);  // the missions are read 5 s after the start
    auto* missions = Game::Missions::GameEventManager::Instance();
    auto* rush = missions->FindQwest("Rush");
    ASSERT_NE(rush, nullptr);

    missions->StartQwest(rush);
    // Its start dialog holds the game until the player skips it.
    Game::Missions::DialogManager::Instance()->ExitFromDialog();
    ASSERT_EQ(missions->CurrentTimeQwest.get(), rush);
    EXPECT_FALSE(radio()->IsPlaying());
    EXPECT_FALSE(radio()->RadioPanel->activeInHierarchy());
    EXPECT_TRUE(Game::BackgroundMusic::Instance()->PlaysTimeQuestClip());
    // Leaving and getting in again while it runs: the loop goes on, no radio.
    GetOut();
    GetIn(car);
    EXPECT_FALSE(radio()->IsPlaying());
    EXPECT_TRUE(Game::BackgroundMusic::Instance()->PlaysTimeQuestClip());
    EXPECT_TRUE(Music()->isPlaying());

    // Run out: the mission fails, the loop stops and no longer loops; the next entry has its radio.
    ASSERT_TRUE(Until([&] { return missions->CurrentTimeQwest == nullptr; }, 50));
    EXPECT_FALSE(Game::BackgroundMusic::Instance()->PlaysTimeQuestClip());
    EXPECT_FALSE(Music()->loop());
    GetOut();
    GetIn(car);
    EXPECT_TRUE(radio()->IsPlaying());
    EXPECT_TRUE(Music()->isPlaying());
}

TEST_F(GameSceneSound, QuestMessagesAppearOneAtATimeSpacedOnTheLogPanel) {
    auto* log = messages();
    const float spacing = log->StartedShowTime;
    const float height = log->StartTextPosition->sizeDelta().y;
    // A mission's end as the rewards register it: three messages in one frame.
    log->RegisterNewMessage(Game::MessageType::QuestFinished, "First steps");
    log->RegisterNewMessage(Game::MessageType::Money, "100");
    log->RegisterNewMessage(Game::MessageType::Experience, "50");

    struct Appearance {
        std::string text;
        float at;
    };
    std::vector<Appearance> appeared;
    std::vector<GameObject*> seen;
    bool overlapped = false, outside = false;
    const Rect panel = log->InGameLogPanel->GetComponent<RectTransform>()->worldRect();
    for (int frame = 0; frame < 260; ++frame) {
        Frame();
        for (const auto& m : log->Shown())
            if (std::find(seen.begin(), seen.end(), m.get()) == seen.end()) {
                seen.push_back(m.get());
                appeared.push_back({m->GetComponent<Text>()->text(), Time::time()});
            }
        // Every shown message stands on the panel, each clear of the others.
        const auto& shown = log->Shown();
        for (std::size_t i = 0; i < shown.size(); ++i) {
            const Rect a = shown[i]->GetComponent<RectTransform>()->worldRect();
            outside = outside || a.x < panel.x - 0.5f || a.y < panel.y - 0.5f || a.y + a.height > panel.y + panel.height + 0.5f;
            for (std::size_t j = i + 1; j < shown.size(); ++j) {
                const Rect b = shown[j]->GetComponent<RectTransform>()->worldRect();
                overlapped = overlapped || (a.y < b.y + b.height - 0.5f && b.y < a.y + a.height - 0.5f);
            }
        }
    }
    ASSERT_EQ(appeared.size(), 3u);
    EXPECT_EQ(appeared[0].text, "'First steps' complete!");
    EXPECT_EQ(appeared[1].text, "100$");
    EXPECT_EQ(appeared[2].text, "+50 EXP");
    for (std::size_t i = 1; i < appeared.size(); ++i) {
        EXPECT_GT(appeared[i].at - appeared[i - 1].at, spacing) << i;
        EXPECT_LT(appeared[i].at - appeared[i - 1].at, spacing + 0.05f) << i << ": as soon as it may";
    }
    EXPECT_FALSE(overlapped) << "messages of " << height << " px stand apart as they rise";
    EXPECT_FALSE(outside);
    EXPECT_TRUE(log->Shown().empty()) << "all gone after their life time";
    EXPECT_TRUE(log->Queued().empty());
}

// Each shown message's words stand on a dark backing drawn before them, a margin wider than the
// words (the whole line for a long one, its words smaller): they read over the bright city.
TEST_F(GameSceneSound, EachMessagesWordsStandOnADarkBackingJustWiderThanThem) {
    auto* log = messages();
    const struct {
        Game::MessageType type;
        const char* text;
        bool fullLine;
    } cases[] = {{Game::MessageType::Experience, "50", false},
                 {Game::MessageType::Money, "100", false},
                 {Game::MessageType::QuestFinished, "A mission with a very long name indeed", true}};
    for (const auto& c : cases) log->RegisterNewMessage(c.type, c.text);
    std::vector<GameObject*> seen;
    for (int frame = 0; frame < 120 && seen.size() < std::size(cases); ++frame) {
        Frame();
        for (const auto& m : log->Shown()) {
            if (std::find(seen.begin(), seen.end(), m.get()) != seen.end()) continue;
            seen.push_back(m.get());
            Frame();  // sized to its words
            const auto& c = cases[seen.size() - 1];
            SCOPED_TRACE(c.text);
            const std::vector<Graphic*> graphics = m->GetComponents<Graphic>();
            ASSERT_EQ(graphics.size(), 2u) << "a backing and the words";
            auto* backing = dynamic_cast<Image*>(graphics[0]);
            auto* words = dynamic_cast<Text*>(graphics[1]);
            ASSERT_NE(backing, nullptr) << "the backing is drawn first";
            ASSERT_NE(words, nullptr);
            EXPECT_TRUE(backing->enabled());
            const Color b = backing->color();
            EXPECT_GE(b.a, 0.5f);
            EXPECT_LT(std::max({b.r, b.g, b.b}), 0.15f) << "dark under the light colours of the messages";
            const float width = m->GetComponent<RectTransform>()->rect().width;
            if (c.fullLine) {
                EXPECT_NEAR(width, log->StartTextPosition->sizeDelta().x, 0.5f);
            } else {
                EXPECT_GE(width, words->preferredWidth() + 8);
                EXPECT_LE(width, words->preferredWidth() + 30);
            }
        }
    }
    EXPECT_EQ(seen.size(), std::size(cases));
}

TEST_F(GameSceneSound, APauseSilencesPointSoundsAndEveryAmbientLoopAndTheResumeBringsThemBack) {
    auto zones = FindObjectsOfType<Game::AmbientSoundPoint>();
    ASSERT_EQ(zones.size(), 2u);
    Game::AmbientSoundPoint* street = nullptr;
    for (auto* z : zones)
        if (z->CurrZoneType == Game::AmbientSoundPoint::ZoneType::Box) street = z;
    ASSERT_NE(street, nullptr);
    ASSERT_TRUE(Until([&] { return street->IsPlaing; }, 3)) << "the player starts in the street zone";
    Frames(100);  // its loop fades up
    auto* loop = street->AmbientPoints.at(0).AudioSource.get();
    ASSERT_NE(loop, nullptr);
    ASSERT_TRUE(loop->isPlaying());
    const float before = loop->volume();
    EXPECT_GT(before, 0);
    auto* sounds = Game::PointSoundManager::Instance();
    sounds->PlaySoundAtPoint(start, Game::TypeOfSound::Klaxon);
    EXPECT_GT(sounds->PlayedSounds.back().Volume, 0);

    Game::GameplayUtils::PauseGame();
    Frame();
    for (auto* z : zones)
        for (const auto& p : z->AmbientPoints) {
            if (auto* s = p.AudioSource.get()) {
                EXPECT_FLOAT_EQ(s->volume(), 0) << p.Name;
            }
        }
    sounds->PlaySoundAtPoint(start, Game::TypeOfSound::Klaxon);
    EXPECT_FLOAT_EQ(sounds->PlayedSounds.back().Volume, 0);
    Frames(50);
    EXPECT_FLOAT_EQ(loop->volume(), 0) << "the fade keeps it silent";

    Game::GameplayUtils::ResumeGame();
    Frame();
    EXPECT_GT(loop->volume(), 0.9f * before);
    EXPECT_TRUE(loop->isPlaying());
    sounds->PlaySoundAtPoint(start, Game::TypeOfSound::Klaxon);
    EXPECT_GT(sounds->PlayedSounds.back().Volume, 0);
}

TEST_F(GameSceneSound, ACarDrivenIntoALampKnocksItOverAndItsSectorPutsItBack) {
    auto* car = ParkedCar();
    GetIn(car);
    // The nearest lamp on the west sidewalk south of the car: the car comes along the kerb lane
    // with its right side over the kerb, in line with the lamp.
    Game::PseudoDynamicObject* lamp = nullptr;
    const Vector3 from = car->transform()->position();
    for (auto* p : FindObjectsOfType<Game::PseudoDynamicObject>()) {
        const Vector3 at = p->transform()->position();
        if (p->gameObject()->name() != "StreetLamp" || at.x > -7 || at.x < -8.5f || at.z > from.z - 30) continue;
        if (!lamp || at.z > lamp->transform()->position().z) lamp = p;
    }
    ASSERT_NE(lamp, nullptr);
    const Vector3 home = lamp->transform()->position();
    const Quaternion homeRotation = lamp->transform()->rotation();
    EXPECT_EQ(lamp->Body(), nullptr) << "a standing prop has no body";
    car->transform()->SetPosition({home.x + 0.7f, from.y, home.z + 35});
    car->MainRigidbody()->SetVelocity(Vector3(0));
    // The two-wheelers parked on this sidewalk stand in the way: they go 30 m east.
    for (auto* v : FindObjectsOfType<Game::Vehicles::DrivableVehicle>()) {
        const Vector3 at = v->transform()->position();
        if (v == car || std::fabs(at.x - home.x) > 4 || at.z < home.z || at.z > home.z + 45) continue;
        v->transform()->SetPosition(at + Vector3(30, 0, 0));
        if (auto* body = v->GetComponent<Rigidbody>()) body->SetVelocity(Vector3(0));
    }
    Frames(5);

    float speedBefore = 0;
    script->KeyDown(KeyCode::W);
    Until([&] { return lamp->AlreadyDynamic(); }, 6, [&] {
        if (!lamp->AlreadyDynamic()) speedBefore = car->Speed();
    });
    script->KeyUp(KeyCode::W);
    ASSERT_TRUE(lamp->AlreadyDynamic()) << "the car met the lamp at " << speedBefore << " km/h";
    ASSERT_NE(lamp->Body(), nullptr);
    EXPECT_FLOAT_EQ(lamp->Body()->mass(), static_cast<float>(lamp->BodyMass));
    EXPECT_GT(speedBefore, 30);
    EXPECT_GT(car->Speed(), 0.8f * speedBefore) << "the lamp does not stop the car";
    Frames(50);
    EXPECT_GT(Vec3::Distance(lamp->transform()->position(), home), 1.0f) << "it was knocked away";
    EXPECT_LE(Vec3::Magnitude(lamp->Body()->velocity()), lamp->MaxVelocity + 0.01f);

    // Its sector goes off while the view is far away, and comes back as it stood.
    auto* sectors = Game::SectorManager::Instance();
    const int sector = sectors->GetSector(home);
    auto* far = GameObject::Create("FarViewer");
    far->transform()->SetPosition(sectors->GetSectorCenter(sector) + Vector3(sector % sectors->SectorLineCount < 5 ? 400 : -400, 0, 0));
    sectors->SetViewer(far->transform());
    ASSERT_TRUE(Until([&] { return !lamp->gameObject()->activeSelf(); }, 10)) << "the sector went off";
    sectors->SetViewer(cam());
    ASSERT_TRUE(Until([&] { return lamp->gameObject()->activeSelf(); }, 10)) << "the sector came back";
    EXPECT_FALSE(lamp->AlreadyDynamic());
    EXPECT_EQ(lamp->Body(), nullptr);
    EXPECT_LT(Vec3::Distance(lamp->transform()->position(), home), 1e-4f);
    EXPECT_GT(std::fabs(Quat::Dot(lamp->transform()->rotation(), homeRotation)), 0.9999f);
    EXPECT_EQ(log.Count(LogLevel::Exception), 0);
}

}  // namespace
}  // namespace camera_test
