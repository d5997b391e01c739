// Camera configuration: the sets built in code, the blend of a switch, readers and writers with
// their fallbacks, the serialised forms, and the live window on the draw log.

#include <algorithm>
#include <random>

#include "engine/platform/AppInfo.h"
#include "engine/ui/Gui.h"
#include "tests/support/CameraFixture.h"

namespace camera_test {
namespace {

using Game::Config;

// Checks the camera configuration from its parts up to its window: parameter objects, the ordered
// map that holds them, the configs built from both, and the live editing window. The fixture tests
// create a config on a fresh object and drive it frame by frame, so a blend can be read at exact
// moments. A mode switch only picks the target set; the blended values that the one-argument float
// readers return move when the config is stepped. The map and parameter tests need no scene and
// work on plain values.
class ConfigTest : public CameraTest {
protected:
    // A config of its own, disabled as in the rig, stepped by hand.
    template <class C>
    C* Make() {
        auto* c = GameObject::Create("Cfg")->AddComponent<C>();
        c->SetEnabled(false);
        return c;
    }
    // FrameStep takes no time of its own, so Frame(dt) has to come first to supply it. The 1e-6
    // margin keeps rounding in the summed t from adding a step: 0.25 s at 0.0625 gives exactly 4
    // steps. The default step is a binary fraction, so the sums stay exact.
    void StepFor(Config* c, float seconds, float dt = 0.0625f) {
        for (float t = 0; t < seconds - 1e-6f; t += dt) {
            Frame(dt);
            c->FrameStep();
        }
    }
};

TEST_F(ConfigTest, EveryConfigBuildsItsSetsInOrderWithDefaultFirst) {
    struct Case {
        Config* config;
        std::vector<std::string> sets;
    };
    const std::vector<Case> cases = {
        {Make<Game::ThirdPersonConfig>(),
         {"Default", "Crouch", "Aim", "Sprint", "Ragdoll", "MeleeAim", "WallClimb", "BigFoot", "MechSpider", "SuperFly",
          "SuperFlySprint", "SuperFlyNearWalls"}},
        {Make<Game::ThirdPersonConfigBIG>(),
         {"Default", "Crouch", "Aim", "Sprint", "Ragdoll", "MeleeAim", "WallClimb", "BigFoot", "MechSpider", "SuperFly",
          "SuperFlySprint", "SuperFlyNearWalls"}},
        {Make<Game::CarConfig>(), {"Default", "Bike", "Tank", "Helicopter"}},
        {Make<Game::FlyConfig>(), {"Default", "Glide"}},
        {Make<Game::DeadConfig>(), {"Default"}},
        {Make<Game::EmptyConfig>(), {"Default"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> names;
        for (const auto& [name, set] : c.config->Params) {
            names.push_back(name);
            EXPECT_FLOAT_EQ(c.config->Transitions.At(name), 0.25f) << name;
            // Every set holds every name of the first.
            for (const auto& [key, p] : c.config->Params.begin()->second) EXPECT_TRUE(set.Contains(key)) << name << " " << key;
        }
        // The names were gathered in iteration order, so this fails on a wrong order as well as on
        // a missing or extra set.
        EXPECT_EQ(names, c.sets);
        EXPECT_EQ(c.config->GetCurrentMode(), "Default");
    }
    auto* tp = static_cast<Config*>(cases[0].config);
    EXPECT_FLOAT_EQ(tp->GetFloat("Aim", "FOV"), 40);
    EXPECT_FLOAT_EQ(tp->GetFloat("MeleeAim", "FollowCoef"), 0);
    EXPECT_FLOAT_EQ(tp->GetFloat("Sprint", "FollowCoef"), 1);
    EXPECT_FLOAT_EQ(tp->GetFloat("SuperFlyNearWalls", "RotationYMax"), 50);
    // A range holds a value and its own limits. Here the lower limit is -80 while the value is
    // -50, so the two readers must not be mixed up.
    EXPECT_FLOAT_EQ(tp->GetFloatMin("SuperFlyNearWalls", "RotationYMin"), -80);
    EXPECT_FLOAT_EQ(tp->GetFloat("SuperFlyNearWalls", "RotationYMin"), -50);
    EXPECT_FALSE(cases[3].config->IsFloat("DefaultYRotation"));  // the flight sets have none
    EXPECT_TRUE(cases[2].config->IsFloat("DefaultYRotation"));
    EXPECT_FLOAT_EQ(cases[2].config->GetFloat("SpeedRollback"), 0.03f);
}

// The transition lasts 0.25 s, so one step of 0.0625 s is t = 0.25. The weights follow t + t² -
// t³, which gives 0.25 + 0.0625 - 0.015625 = 0.296875. FOV goes from 60 to 40, hence 60 - 20 *
// 0.296875 = 54.0625, and FollowCoef from 1 to 0, hence 0.703125.
TEST_F(ConfigTest, SelectingAimBlendsAlongTheSmoothLerpAndSwitchesAtOnce) {
    auto* c = Make<Game::ThirdPersonConfig>();
    ASSERT_TRUE(c->SetCameraMode("Aim"));
    struct Step {
        float until;
        float fov;
        float follow;
    };
    // t = 0.25: w = 0.296875; t = 0.5: w = 0.625; t = 1: done.
    const Step steps[] = {{0.0625f, 54.0625f, 0.703125f}, {0.125f, 47.5f, 0.375f}, {0.25f, 40, 0}, {0.5f, 40, 0}};
    float done = 0;
    for (const Step& s : steps) {
        // Rows give times since the switch, so only the difference is stepped: 1, 1, 2 and 4
        // steps. The last row lies past the end of the transition and shows that the values hold
        // there.
        StepFor(c, s.until - done);
        done = s.until;
        EXPECT_NEAR(c->GetFloat("FOV"), s.fov, 1e-3f) << s.until;
        EXPECT_NEAR(c->GetFloat("FollowCoef"), s.follow, 1e-4f) << s.until;
    }
    // Again the current set: no restart.
    EXPECT_FALSE(c->SetCameraMode("Aim"));
    EXPECT_FALSE(c->SetCameraMode("NoSuchSet"));
    // The elapsed time runs on past the 0.25 s duration. It would be 0 here if either refused
    // switch had restarted the transition.
    EXPECT_NEAR(c->transitionElapsed(), 0.5f, 1e-4f);
    // A switch during a transition starts from the blended values of that moment.
    ASSERT_TRUE(c->SetCameraMode("Default"));
    StepFor(c, 0.0625f);
    // One step back toward Default gives 40 + 20 * 0.296875 = 45.9375. The next switch has to
    // start there: one step toward Aim gives about 44.17, whereas a start from Default's 60 would
    // give 54.06 and a visible jump.
    float mid = c->GetFloat("FOV");
    ASSERT_TRUE(c->SetCameraMode("Aim"));
    StepFor(c, 0.0625f);
    EXPECT_NEAR(c->GetFloat("FOV"), Game::Kit::Interpolation::LerpS2(mid, 40.0f, 0.25f), 1e-3f);
}

// Pairing parameters by position would blend FOV with whatever stands at the same place in the
// other set. With the keys reversed, the halfway values must still be those of the plain Aim
// switch, 60 - 20 * 0.625 = 47.5 and 1 - 0.625 = 0.375.
TEST_F(ConfigTest, BlendsMatchKeysByNameWhateverOrderASetHoldsThemIn) {
    auto* c = Make<Game::ThirdPersonConfig>();
    const float fov = c->GetFloat("Default", "FOV"), follow = c->GetFloat("Default", "FollowCoef");
    StepFor(c, 0.0625f);
    // The Aim values under their keys in reverse order.
    Config::ParamSet reversed;
    const auto& aim = c->Params.At("Aim");
    // The vector copies the names and the shared pointers, not the parameters behind them. Clone
    // below therefore gives the new set objects of its own, so that it shares none with Aim.
    std::vector<std::pair<std::string, std::shared_ptr<Config::Param>>> entries(aim.begin(), aim.end());
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) reversed.Add(it->first, it->second->Clone());
    c->Params.Add("Reversed", std::move(reversed));
    // The duration is stored apart from the set under the same name. With 0.25 s, the 0.125 s
    // stepped below is the halfway point.
    c->Transitions.Add("Reversed", 0.25f);
    ASSERT_TRUE(c->SetCameraMode("Reversed"));
    StepFor(c, 0.125f);
    EXPECT_NEAR(c->GetFloat("FOV"), 47.5f, 1e-3f);
    EXPECT_NEAR(c->GetFloat("FollowCoef"), 0.375f, 1e-4f);
    StepFor(c, 0.375f);
    EXPECT_NEAR(c->GetFloat("FOV"), 40, 1e-3f);
    EXPECT_NEAR(c->GetFloat("FollowCoef"), 0, 1e-4f);
    // Back to a set in the first set's order.
    ASSERT_TRUE(c->SetCameraMode("Default"));
    // This runs well past the 0.25 s transition, so the values must equal those read before the
    // first switch.
    StepFor(c, 0.5f);
    EXPECT_NEAR(c->GetFloat("FOV"), fov, 1e-3f);
    EXPECT_NEAR(c->GetFloat("FollowCoef"), follow, 1e-4f);
}

TEST_F(ConfigTest, ReadersFallBackOrRaiseAsTabledAndWritersReachTheStoredSet) {
    auto* c = Make<Game::ThirdPersonConfig>();
    // What a missing name does depends on the reader. Floats asked for with a set name, and
    // limits, give -1, and vectors asked for with a set name give zero. Bools give false, and
    // strings and selections give an empty optional. Only the one-argument float and vector
    // readers raise.
    EXPECT_FLOAT_EQ(c->GetFloat("NoSet", "FOV"), -1);
    EXPECT_FLOAT_EQ(c->GetFloatMax("Nope"), -1);
    EXPECT_EQ(c->GetVector3("NoSet", "TargetOffset"), Vector3(0));
    EXPECT_EQ(c->GetVector2("Default", "Nope"), Vector2(0));
    EXPECT_FALSE(c->GetBool("Nope"));
    EXPECT_FALSE(c->GetString("Nope").has_value());
    EXPECT_FALSE(c->GetSelection("Nope").has_value());
    EXPECT_FALSE(c->IsBool("Nope"));
    EXPECT_TRUE(c->IsBool("FOV"));  // any kind counts
    EXPECT_THROW(c->GetFloat("Nope"), engine::Exception);
    EXPECT_THROW(c->GetVector3("Nope"), engine::Exception);
    EXPECT_THROW(c->GetVector2("Nope"), engine::Exception);

    StepFor(c, 0.25f);  // the start-up transition has ended
    // The write goes to the stored set, while GetFloat with one argument reads the blended copy.
    // That copy keeps the old 2 until the next step, even with no transition running.
    c->SetFloat("Default", "Distance", 4);
    EXPECT_FLOAT_EQ(c->GetFloatMax("Distance"), 10);  // min and max stay
    EXPECT_FLOAT_EQ(c->GetFloat("Distance"), 2);      // blended on the next step
    StepFor(c, 0.0625f);
    EXPECT_FLOAT_EQ(c->GetFloat("Distance"), 4);
    c->SetBool("Default", "Orthographic", true);
    EXPECT_TRUE(c->GetBool("Orthographic"));  // switches read the stored set
    c->SetVector3("Default", "TargetOffset", Vector3(1, 2, 3));
    // The direct reader sees the write without a step in between, unlike the blended float above.
    EXPECT_EQ(c->GetVector3Direct("TargetOffset"), Vector3(1, 2, 3));
    c->SetFloat("Nope", "Distance", 1);  // nothing happens
    c->AddMode("Copy");
    // The new set holds the edited 4, not the 2 from before the write, so it is filled from
    // present values.
    EXPECT_FLOAT_EQ(c->GetFloat("Copy", "Distance"), 4);
    EXPECT_THROW(c->AddMode("Copy"), engine::Exception);
    c->DeleteMode("Copy");
    EXPECT_FALSE(c->Params.Contains("Copy"));
}

// Lookups by name through adds, removals, copies and moves, small and large maps, against a plain list.
// Keys are asked for both from texts that stay where they are (as literals do) and from a fresh
// text at one reused address with different contents.
TEST(ConfigOrderedMap, FindsEveryKeyThroughAddsRemovalsAndCopies) {
    // The fixed seed repeats the same sequence of operations on each run. Plain remainders are
    // used because the standard library's distributions may differ between implementations.
    std::mt19937 rng(7);
    Game::OrderedMap<int> map, copy;
    std::vector<std::pair<std::string, int>> model, copyModel;
    std::vector<std::string> stable;
    for (int k = 0; k < 40; ++k) stable.push_back("key" + std::to_string(k));
    // An ASSERT inside the lambda leaves only this check, not the test, so later steps still run
    // and report with their step number.
    auto check = [&](const Game::OrderedMap<int>& m, const std::vector<std::pair<std::string, int>>& ref, int step) {
        ASSERT_EQ(m.size(), ref.size()) << step;
        std::string fresh;  // short: its text stays inside it, at one address
        // Numbers 0 to 39 ask through the stable texts and 40 to 79 ask for the same keys through
        // the reused one. A lookup that remembered a key by its text's address alone would answer
        // the second half with an earlier key's result.
        for (int k = 0; k < 80; ++k) {
            if (k >= 40) fresh = "key" + std::to_string(k - 40);
            const std::string_view key = k < 40 ? std::string_view(stable[k]) : std::string_view(fresh);
            auto it = std::find_if(ref.begin(), ref.end(), [&](const auto& e) { return e.first == key; });
            const int* found = m.Find(key);
            if (it == ref.end()) {
                EXPECT_EQ(found, nullptr) << step << " " << key;
            } else {
                ASSERT_NE(found, nullptr) << step << " " << key;
                EXPECT_EQ(*found, it->second) << step << " " << key;
            }
        }
    };
    for (int step = 0; step < 600; ++step) {
        const std::string key = "key" + std::to_string(rng() % 40);
        const bool present = map.Contains(key);
        switch (rng() % 6) {
            case 0:
            case 1:
            case 2:
                // The plain list appends without looking, so a key already present would stand in
                // it twice and the sizes would part.
                if (!present) {
                    map.Add(key, step);
                    model.emplace_back(key, step);
                }
                break;
            case 3:
                EXPECT_EQ(map.Remove(key), present);
                std::erase_if(model, [&](const auto& e) { return e.first == key; });
                break;
            case 4:
                // The copy is compared with its own model after each later step, so storage still
                // shared with the map would show up once the map changes.
                copy = map;
                copyModel = model;
                break;
            default: {
                // The contents go out by a move and come back by a copy, and copyModel stays as it
                // is. The temporary dies at the end of this block, so anything in the copy still
                // pointing into it would be left dangling.
                Game::OrderedMap<int> moved(std::move(copy));
                copy = Game::OrderedMap<int>(moved);
                break;
            }
        }
        check(map, model, step);
        check(copy, copyModel, step);
        // Clears after steps 149, 299, 449 and 599, so the map is filled again from empty three
        // times. The copy is left alone and must keep its entries.
        if (step % 150 == 149) {
            map.Clear();
            model.clear();
        }
    }
}

TEST(ConfigParams, SerialisedFormsCloneAndInterpolatePerKind) {
    using F = Config::Field;
    Config::RangeParam range(1, 0, 10);
    Config::Vector3Param v3(Vector3(1, 2, 3));
    Config::Vector2Param v2(Vector2(4, 5));
    Config::BoolParam b(true);
    Config::StringParam s("Player");
    Config::SelectionParam sel(1, {"Simple", "Spherical", "Volumetric"});
    EXPECT_EQ(range.Serialize(), (std::vector<F>{std::string("Range"), 1.0f, 0.0f, 10.0f}));
    EXPECT_EQ(v3.Serialize(), (std::vector<F>{std::string("Vector3"), 1.0f, 2.0f, 3.0f}));
    EXPECT_EQ(v2.Serialize(), (std::vector<F>{std::string("Vector2"), 4.0f, 5.0f}));
    EXPECT_EQ(b.Serialize(), (std::vector<F>{std::string("Bool"), true}));
    EXPECT_EQ(s.Serialize(), (std::vector<F>{std::string("String"), std::string("Player")}));
    EXPECT_EQ(sel.Serialize(), (std::vector<F>{std::string("Selection"), 1, std::string("Simple"),
                                               std::string("Spherical"), std::string("Volumetric")}));
    Config::RangeParam back;
    // Numbers are accepted as text, as an integer or as a float, and the leading kind name is
    // skipped.
    back.Deserialize({std::string("Range"), std::string("2.5"), 0, 5.0f});
    EXPECT_FLOAT_EQ(back.value, 2.5f);
    EXPECT_FLOAT_EQ(back.max, 5);
    EXPECT_EQ(sel.Find("Volumetric"), 2);
    EXPECT_EQ(sel.Find("Cone"), -1);

    auto clone = range.Clone();
    static_cast<Config::RangeParam&>(*clone).value = 7;
    EXPECT_FLOAT_EQ(range.value, 1);  // independent
    Config::RangeParam mid;
    // Interpolate takes the plain fraction and applies the curve itself: 0.5 becomes the weight
    // 0.625. The limits blend too, so the maximum is 4 * 0.625 = 2.5.
    mid.Interpolate(Config::RangeParam(0, 0, 0), Config::RangeParam(1, 2, 4), 0.5f);
    EXPECT_FLOAT_EQ(mid.value, 0.625f);
    EXPECT_FLOAT_EQ(mid.max, 2.5f);
    Config::SelectionParam other(2, {"a", "b", "c"});
    // The target is also the starting value here. An index cannot be blended, so even a fraction
    // of 0.1 takes the new one, while the list of choices remains the target's own.
    sel.Interpolate(sel, other, 0.1f);
    EXPECT_EQ(sel.index, 2);  // at once, the choices stay
    EXPECT_EQ(sel.value[0], "Simple");
    Config::BoolParam off(false);
    b.Interpolate(b, off, 0.01f);
    EXPECT_FALSE(b.value);
}

TEST_F(ConfigTest, TheLiveWindowListsEverySetAndWritesEditsBack) {
    AppInfo::SetScreen(1280, 900, 0);
    GuiSystem::Install();
    // Unlike the configs from Make, this one stays enabled, so the frames themselves run it and
    // draw its window.
    auto* c = GameObject::Create("Live")->AddComponent<Game::DeadConfig>();
    c->EnableLiveGUI(true);
    Frames(2);
    const auto& drawn = GUI::DrawLog();
    auto window = std::find_if(drawn.begin(), drawn.end(), [](const GuiDrawRecord& r) { return r.kind == GuiDrawRecord::Kind::Window; });
    ASSERT_NE(window, drawn.end());
    EXPECT_EQ(window->text, "Live GUI");
    // The window is 400 wide and keeps 10 from the right edge, so x depends on the screen width
    // set above: 870.
    EXPECT_FLOAT_EQ(window->rect.x, 1280 - 400 - 10);
    EXPECT_FLOAT_EQ(window->rect.y, 10);
    std::vector<std::string> labels;
    for (const auto& r : drawn)
        if (r.kind == GuiDrawRecord::Kind::Label || r.kind == GuiDrawRecord::Kind::Box) labels.push_back(r.text);
    for (const char* want : {"Show modes", "Default", "FOV", "Distance", "RotationSpeed", "Angle", "TargetOffset", "Collision"})
        EXPECT_NE(std::find(labels.begin(), labels.end(), want), labels.end()) << want;
    // One set: no transitions section.
    EXPECT_EQ(std::find(labels.begin(), labels.end(), "Show transitions"), labels.end());
    c->EnableLiveGUI(false);
    Frame();
    // The log is fetched again after a frame with the window off, and no record in it may carry
    // the title.
    for (const auto& r : GUI::DrawLog()) EXPECT_NE(r.text, "Live GUI");
}

}  // namespace
}  // namespace camera_test
