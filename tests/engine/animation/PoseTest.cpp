/*
 * Drives an Animator over a small five-object skeleton and checks which bone rotations and root
 * positions it writes. The fixture registers a handful of clips before each test; a test then
 * builds a controller from them, hands it to a rig, steps frames of a fixed length and reads the
 * transforms or the kept pose back. Expected angles follow from the elapsed time and the blend
 * weights. Since poses are written during a frame, a check reads what the latest stepped frame
 * left, and values set by hand between frames show whether the animator wrote over them.
 */
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/animation/PoseClip.h"
#include "engine/scene/SceneAll.h"
#include "tests/support/Fixtures.h"

using namespace engine;

namespace {

// An eighth of a second is exact in binary, so sums of steps carry no rounding: eight frames are
// exactly one pass of a 1 s clip.
constexpr float kDt = 0.125f;

// Angle about x of a bone's local rotation, in degrees (-180..180).
float Pitch(const Transform* t) {
    // Euler angles can come back as 0..360, so a bone at -30 degrees may read 330; folding values
    // above 180 gives -30 again.
    float x = Quat::EulerAngles(t->localRotation()).x;
    return x > 180 ? x - 360 : x;
}

// Runs before every test, so the same names are registered repeatedly. The three clips with a
// single key hold one constant rotation, which makes blend results independent of time.
void RegisterClips() {
    // "Bend": the chest from 0 to 80 degrees about x over the clip, the hips rising 0 -> 1 m.
    PoseClip::Register("PoseTest.Bend", [](PoseClip& c) {
        c.Rotation("chest", 0, Quat::Euler(0, 0, 0)).Rotation("chest", 1, Quat::Euler(80, 0, 0));
        // These keys name no bone; the tests expect them to land on "hips".
        c.Position(0, {0, 0, 0}).Position(1, {0, 1, 0});
    });
    PoseClip::Register("PoseTest.Flat", [](PoseClip& c) { c.Rotation("chest", 0, Quat::Identity()); });
    PoseClip::Register("PoseTest.Bow", [](PoseClip& c) { c.Rotation("chest", 0, Quat::Euler(60, 0, 0)); });
    PoseClip::Register("PoseTest.Nod", [](PoseClip& c) { c.Rotation("head", 0, Quat::Euler(40, 0, 0)); });
}

// A rig: root (animator) / metarig / hips / chest / head.
struct Rig {
    GameObject* root;
    Animator* animator;
    Transform *hips, *chest, *head;
};

// Builds the hierarchy before the Animator gets its controller. The hips rest at height 5, a value
// Bend never produces, so a height between 0 and 1 proves that the clip replaced it.
Rig MakeRig(std::shared_ptr<AnimatorController> controller) {
    Rig r;
    r.root = GameObject::Create("Body");
    auto* metarig = GameObject::Create("metarig", r.root->transform());
    r.hips = GameObject::Create("hips", metarig->transform())->transform();
    r.chest = GameObject::Create("chest", r.hips)->transform();
    r.head = GameObject::Create("head", r.chest)->transform();
    r.hips->SetLocalPosition({0, 5, 0});
    r.animator = r.root->AddComponent<Animator>();
    r.animator->SetRuntimeAnimatorController(std::move(controller));
    return r;
}

// Writes its own rotation on the chest late in the frame.
struct LateOverride : Behaviour {
    Ptr<Transform> bone;
    // The pitch found on the bone in each LateUpdate, taken before this behaviour's own write. One
    // entry per frame.
    std::vector<float> seenBefore;
    void LateUpdate() override {
        seenBefore.push_back(Pitch(bone.get()));
        bone->SetLocalRotation(Quat::Euler(-30, 0, 0));
    }
};

class Poses : public skyline_test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        RegisterClips();
    }
};

TEST_F(Poses, ClipsSampleKeysAtNormalisedTime) {
    const PoseClip* bend = PoseClip::Find("PoseTest.Bend");
    ASSERT_NE(bend, nullptr);
    EXPECT_EQ(PoseClip::Find("PoseTest.None"), nullptr);
    EXPECT_EQ(PoseClip::Find(""), nullptr);
    SkeletalPose pose;
    struct Case {
        float t, pitch, height;
    };
    // Times outside 0..1 clamp to the end keys: -1 gives 0 degrees and 3 gives 80. Inside, 0.25
    // gives 80 * 0.25 = 20 degrees and a height of 0.25. The same pose object is refilled for each
    // case.
    for (const Case& c : {Case{0, 0, 0}, Case{0.25f, 20, 0.25f}, Case{0.5f, 40, 0.5f}, Case{1, 80, 1},
                          Case{-1, 0, 0}, Case{3, 80, 1}}) {
        bend->Sample(c.t, pose);
        const SkeletalPose::Entry* chest = pose.Find("chest");
        ASSERT_NE(chest, nullptr);
        float x = Quat::EulerAngles(chest->rotation).x;
        EXPECT_NEAR(x > 180 ? x - 360 : x, c.pitch, 0.01f) << "t " << c.t;
        EXPECT_EQ(pose.rootBone, "hips");
        EXPECT_NEAR(pose.rootPosition.y, c.height, 1e-5f) << "t " << c.t;
    }
}

TEST_F(Poses, AnimatorWritesTheSampledPoseBeforeLateUpdate) {
    auto c = std::make_shared<AnimatorController>("PoseTest.Single");
    c->AddLayer("Base").AddState("Bend").Clip("PoseTest.Bend", 1.0f);
    Rig r = MakeRig(c);
    auto* late = r.root->AddComponent<LateOverride>();
    // Must be set before the first frame, as LateUpdate uses the bone without a null check.
    late->bone = r.chest;
    Frame(kDt);  // 1/8 of the clip
    ASSERT_EQ(late->seenBefore.size(), 1u);
    EXPECT_NEAR(late->seenBefore[0], 10, 0.01f) << "the animation stage wrote the pose before LateUpdate";
    EXPECT_NEAR(Pitch(r.chest), -30, 0.01f) << "and late-frame code overrides it";
    EXPECT_NEAR(r.hips->localPosition().y, 0.125f, 1e-4f) << "the hips' position is animated";
    Frame(kDt);
    EXPECT_NEAR(late->seenBefore[1], 20, 0.01f) << "the next frame writes the pose again";
    // Twelve frames in all make 1.5 s, half a second past the end. A looping state would show 40
    // degrees here instead of 80.
    Frames(10, kDt);
    EXPECT_NEAR(late->seenBefore.back(), 80, 0.01f) << "a state that does not loop holds its last frame";
    EXPECT_EQ(r.head->localRotation(), Quat::Identity()) << "bones without a track are left alone";
}

TEST_F(Poses, TransitionsBlendTreesAndLayersMixPoses) {
    auto c = std::make_shared<AnimatorController>("PoseTest.Mix");
    c->AddFloat("Mix").AddTrigger("Go");
    AnimatorLayer& base = c->AddLayer("Base");
    base.AddState("Flat").Clip("PoseTest.Flat", 1.0f).Loop();
    // The thresholds are 0 and 1, so Mix is directly the share of Bow: 0.25 gives 60 * 0.25 = 15
    // degrees.
    base.AddState("Tree").Loop().Blend("Mix", {{0, "PoseTest.Flat", 1}, {1, "PoseTest.Bow", 1}});
    base.AddState("Bow").Clip("PoseTest.Bow", 1.0f).Loop();
    base.state("Flat").AddTransition("Bow").If("Go").Duration(0.5f);
    c->AddLayer("Top").Weight(0.5f).AddState("Nod").Clip("PoseTest.Nod", 1.0f).Loop();

    Rig r = MakeRig(c);
    Frame(kDt);
    EXPECT_NEAR(Pitch(r.chest), 0, 0.01f);
    EXPECT_NEAR(Pitch(r.head), 20, 0.05f) << "a layer of weight 0.5 moves a bone half way from its rest pose";
    // Half of Nod's 40 degrees is 20. Were the layer blended onto its own last result, the head
    // would creep to 30, 35 and 37.5 over these frames.
    Frames(3, kDt);
    EXPECT_NEAR(Pitch(r.head), 20, 0.05f) << "and stays there, frame after frame";

    r.animator->SetTrigger("Go");
    Frames(3, kDt);  // it starts in the first frame and is 0.25 s into its 0.5 s after the third
    EXPECT_NEAR(Pitch(r.chest), 30, 0.01f) << "half way through the cross-fade";
    Frames(3, kDt);
    EXPECT_NEAR(Pitch(r.chest), 60, 0.01f) << "the destination alone once it is over";

    r.animator->Play("Tree");
    r.animator->SetFloat("Mix", 0.25f);
    Frame(kDt);
    EXPECT_NEAR(Pitch(r.chest), 15, 0.5f) << "a blend tree mixes its clips by their weights";
    r.animator->SetLayerWeight(1, 0);
    // The head still holds the 20 degrees of the earlier frames; clearing it by hand means any
    // contribution from the layer would show.
    r.head->SetLocalRotation(Quat::Identity());
    Frame(kDt);
    EXPECT_NEAR(Pitch(r.head), 0, 0.01f) << "a layer of weight 0 changes nothing";
}

// The pose is kept from one evaluation to the next and filled again in place: after each switch
// it holds exactly what the states now playing give (their bones, and the root's position only
// from a clip that has one), and a layer of weight 0 adds nothing.
TEST_F(Poses, TheKeptPoseHoldsOnlyWhatTheStatesNowPlayingGive) {
    auto c = std::make_shared<AnimatorController>("PoseTest.Switch");
    c->AddFloat("Mix");
    AnimatorLayer& base = c->AddLayer("Base");
    base.AddState("Bend").Clip("PoseTest.Bend", 1.0f).Loop();
    base.AddState("Nod").Clip("PoseTest.Nod", 1.0f).Loop();
    base.AddState("Tree").Loop().Blend("Mix", {{0, "PoseTest.Nod", 1}, {1, "PoseTest.Bend", 1}});
    base.AddState("Still", 1.0f).Loop();
    // Bow turns the chest, so if this weightless layer leaked into the pose, "chest" would appear
    // in the Nod and Still cases.
    c->AddLayer("Top").Weight(0).AddState("Bow").Clip("PoseTest.Bow", 1.0f).Loop();
    Rig r = MakeRig(c);
    struct Case {
        const char* state;
        float mix;
        std::vector<std::string> bones;
        bool root;
    };
    // The order matters, because each case starts from the pose the previous one left. Going from
    // Bend to Nod must drop both the chest and the root position; Still has no clip and must empty
    // the pose.
    const Case cases[] = {
        {"Bend", 0, {"chest"}, true},          {"Nod", 0, {"head"}, false},
        {"Tree", 0, {"head"}, false},          {"Tree", 1, {"chest"}, true},
        {"Tree", 0.5f, {"head", "chest"}, true}, {"Nod", 0, {"head"}, false},
        {"Still", 0, {}, false},               {"Bend", 0, {"chest"}, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.state) + " at " + std::to_string(k.mix));
        r.animator->Play(k.state);
        r.animator->SetFloat("Mix", k.mix);
        Frames(2, kDt);
        const SkeletalPose& pose = r.animator->pose();
        std::vector<std::string> names;
        for (const auto& e : pose.bones) {
            names.push_back(e.bone);
            // Holds at Mix 0.5 too, where the head comes from Nod alone and the chest from Bend
            // alone: a bone that only one clip drives still ends with full weight.
            EXPECT_EQ(e.weight, 1.0f);
            EXPECT_NEAR(Quat::Dot(e.rotation, e.rotation), 1.0f, 1e-5f);
        }
        // Compares order as well as content: the half-mixed tree lists the head first, as Nod is
        // its first clip.
        EXPECT_EQ(names, k.bones);
        EXPECT_EQ(pose.rootWeight > 0, k.root);
        EXPECT_EQ(pose.rootBone, k.root ? "hips" : "");
        if (!k.root) {
            // A height left over from Bend would show up here.
            EXPECT_EQ(pose.rootPosition, Vec3::zero);
        }
    }
}

TEST_F(Poses, AnimatorsThatPlayNoPoseWriteNothing) {
    auto posed = std::make_shared<AnimatorController>("PoseTest.Posed");
    posed->AddLayer("Base").AddState("Bend").Clip("PoseTest.Bend", 1.0f);
    auto timed = std::make_shared<AnimatorController>("PoseTest.Timed");
    // RegisterClips has no clip named "Walk", so this state only keeps time.
    timed->AddLayer("Base").AddState("Walk").Clip("Walk", 1.0f).Loop();

    const Quaternion set = Quat::Euler(0, 45, 0);
    struct Case {
        const char* what;
        std::function<void(Rig&)> setup;
    };
    for (const Case& k : {Case{"disabled", [](Rig& r) { r.animator->SetEnabled(false); }},
                          Case{"without controller", [](Rig& r) { r.animator->SetRuntimeAnimatorController(nullptr); }},
                          Case{"playing clips without a pose", [&](Rig& r) { r.animator->SetRuntimeAnimatorController(timed); }}}) {
        Rig r = MakeRig(posed);
        // Runs before the first frame, so the posed controller has had no chance to write to this
        // rig.
        k.setup(r);
        r.chest->SetLocalRotation(set);
        r.hips->SetLocalPosition({1, 2, 3});
        Frames(3, kDt);
        // Exact equality, since even rewriting a nearly equal value would count as a write.
        EXPECT_EQ(r.chest->localRotation(), set) << k.what;
        EXPECT_EQ(r.hips->localPosition(), Vector3(1, 2, 3)) << k.what;
        // Only the last case tests hasPoseClips; for the others the name comparison makes the
        // condition false. The std::string makes it compare text rather than pointers.
        EXPECT_FALSE(r.animator->hasPoseClips() && k.what == std::string("playing clips without a pose"));
        Destroy(r.root);
        Frame(kDt);
    }
}

// The writer keeps each bone it found; a bone moved out from under the rig is found anew,
// whether the change of parent is its own or one above it, and a bone taken out leaves the
// pose's other bones written.
TEST_F(Poses, ABoneMovedOutOfTheRigIsFoundAgainByName) {
    auto c = std::make_shared<AnimatorController>("PoseTest.Held");
    c->AddLayer("Base").AddState("Bow").Clip("PoseTest.Bow", 1.0f).Loop();
    struct Case {
        const char* what;
        std::function<void(Rig&, Transform* elsewhere)> move;  // the chest leaves the rig
    };
    const Case cases[] = {
        {"the bone reparented", [](Rig& r, Transform* elsewhere) { r.chest->SetParent(elsewhere); }},
        {"a bone above it reparented", [](Rig& r, Transform* elsewhere) { r.hips->SetParent(elsewhere); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Rig r = MakeRig(c);
        auto* elsewhere = GameObject::Create("Elsewhere")->transform();
        Frames(2, kDt);
        // Confirms that the writer has already found the old chest, so the move below really tests
        // a bone it holds.
        ASSERT_NEAR(Pitch(r.chest), 60, 0.01f);
        k.move(r, elsewhere);
        Transform* old = r.chest;
        // Clears the 60 degrees already written, so a writer still holding this bone would be seen
        // turning it back.
        old->SetLocalRotation(Quat::Identity());
        // A new chest where the old one was.
        Transform* under = old->parent() == elsewhere ? r.hips : r.root->transform()->Find("metarig");
        // If the chest itself left, the new one goes under the hips. If the hips left and took the
        // chest along, it goes straight under metarig, so it must be found by name at a different
        // depth.
        Transform* chest = GameObject::Create("chest", under)->transform();
        Frames(2, kDt);
        EXPECT_NEAR(Pitch(old), 0, 0.01f) << "the bone that left is no longer posed";
        EXPECT_NEAR(Pitch(chest), 60, 0.01f) << "the one now in the rig is";
        Destroy(r.root);
        // The moved bones now hang under this object, so destroying the rig's root alone would
        // leave them behind for the next case.
        Destroy(elsewhere->gameObject());
        Frame(kDt);
    }
}

}  // namespace
