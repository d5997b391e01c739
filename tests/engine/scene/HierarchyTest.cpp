/*
 * Checks how world poses follow from local values in a tree of transforms, what reparenting
 * preserves, and how objects, components, layers and tags are found. Two of the tests drive a
 * small tree with random writes and partial reads, then compare the matrices and rotations that
 * the transforms keep with ones multiplied afresh along the parent links. A check in those tests
 * reads the whole tree and so brings it up to date, which is why checks come only every few steps.
 * The other tests use small numbers that can be worked out by hand.
 */
#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "tests/support/Recorder.h"
#include "tests/support/Fixtures.h"

using namespace engine;

namespace {

class Hierarchy : public skyline_test::EngineTest {};

// Compares with an absolute tolerance, because a 90 degree turn leaves components that are close
// to zero but not exactly zero. A failed check is reported and the test goes on.
void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

struct IThing {
    virtual ~IThing() = default;
};
struct Base : Behaviour {};
// IThing has no tie to Behaviour and is the second base here, so a lookup by IThing must go by the
// object's real type, and the pointer it returns can differ from the Derived address.
struct Derived : Base, IThing {};
// Adding a transform of another kind replaces the object's transform.
struct OtherTransform : Transform {};

}  // namespace

TEST_F(Hierarchy, WorldPoseComposesThroughParents) {
    auto* p = GameObject::Create("P");
    p->transform()->SetPosition({10, 0, 0});
    p->transform()->SetRotation(Quat::Euler(0, 90, 0));  // +z turns toward +x
    p->transform()->SetLocalScale({2, 2, 2});
    auto* c = GameObject::Create("C", p->transform());
    c->transform()->SetLocalPosition({0, 0, 1});
    // The local offset of 1 along +z is scaled by 2, turned to +x by the parent's yaw and added to
    // the parent's x: 10 + 2 = 12.
    ExpectNear(c->transform()->position(), {12, 0, 0});
    ExpectNear(c->transform()->forward(), {1, 0, 0});
    ExpectNear(p->transform()->InverseTransformPoint({12, 0, 0}), {0, 0, 1});
    // A direction is only rotated, so it keeps length 1. The vector on the next line is scaled too
    // and comes out with length 2.
    ExpectNear(p->transform()->TransformDirection({0, 0, 1}), {1, 0, 0});
    ExpectNear(p->transform()->TransformVector({0, 0, 1}), {2, 0, 0});
    c->transform()->SetPosition({10, 4, 0});
    // The world offset from the parent is (0, 4, 0). Yaw leaves y alone, and dividing by the
    // parent's scale of 2 gives 2.
    ExpectNear(c->transform()->localPosition(), {0, 2, 0});
}

TEST_F(Hierarchy, SetParentKeepsWorldPoseOrLocalValues) {
    auto* p = GameObject::Create("P");
    p->transform()->SetPosition({5, 0, 0});
    auto* a = GameObject::Create("A");
    a->transform()->SetPosition({1, 1, 1});
    // With true the world pose stays and the local position is recomputed: 1 - 5 = -4 in x.
    a->transform()->SetParent(p->transform(), true);
    ExpectNear(a->transform()->position(), {1, 1, 1});
    ExpectNear(a->transform()->localPosition(), {-4, 1, 1});
    auto* b = GameObject::Create("B");
    b->transform()->SetPosition({1, 1, 1});
    // With false the local values stay and the object moves in the world: 5 + 1 = 6 in x.
    b->transform()->SetParent(p->transform(), false);
    ExpectNear(b->transform()->localPosition(), {1, 1, 1});
    ExpectNear(b->transform()->position(), {6, 1, 1});
    // Parenting under a descendant is refused.
    p->transform()->SetParent(a->transform());
    // The object is still a root, so the refused call changed nothing, and it left exactly one
    // error in the log.
    EXPECT_EQ(p->transform()->parent(), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

// Matrices are kept until a write above them; reads in between leave some objects rebuilt and
// some stale. After any mix of writes, reparenting and partial reads, every kept matrix (and its
// inverse) must equal the one composed afresh from the local values.
TEST_F(Hierarchy, KeptMatricesFollowEveryWriteAboveThem) {
    std::vector<Transform*> ts;
    // Node i hangs under node (i - 1) / 2, which makes a binary tree: T1 and T2 under T0, T3 and
    // T4 under T1, T5 and T6 under T2. A write to T0 therefore affects two levels below it.
    for (int i = 0; i < 7; ++i)
        ts.push_back(GameObject::Create("T" + std::to_string(i), i ? ts[(i - 1) / 2] : nullptr)->transform());
    // The fixed seed makes a run repeatable with the same build, so the step number in a failure
    // message leads back to the same writes.
    std::mt19937 rng(7);
    auto unit = [&] { return std::uniform_real_distribution<float>(-1, 1)(rng); };
    // Walks from the transform to its root and puts each parent's matrix on the left, giving root
    // * ... * own. It uses only local values and parent links, so a stale world matrix can't leak
    // into the expected value.
    auto fresh = [](const Transform* t) {
        Matrix4x4 m(1.0f);
        for (; t; t = t->parent()) m = TRS(t->localPosition(), t->localRotation(), t->localScale()) * m;
        return m;
    };
    for (int step = 0; step < 400; ++step) {
        Transform* t = ts[rng() % ts.size()];
        switch (rng() % 6) {
            case 0: t->SetLocalPosition({unit() * 5, unit() * 5, unit() * 5}); break;
            case 1: t->SetLocalRotation(Quat::Euler(unit() * 180, unit() * 180, unit() * 180)); break;
            // Factors stay between 0.5 and 2.5. A factor of zero would leave the matrix without an
            // inverse, and the round trip below would fail.
            case 2: t->SetLocalScale({1.5f + unit(), 1.5f + unit(), 1.5f + unit()}); break;
            case 3: t->SetPosition({unit() * 5, unit() * 5, unit() * 5}); break;
            // Three draws in four pick a node, which may be the transform itself or one of its
            // descendants, and the fourth makes it a root. The tree's shape therefore changes as
            // the steps go on.
            case 4: t->SetParent(rng() % 4 ? ts[rng() % ts.size()] : nullptr, rng() % 2); break;  // refused under itself
            case 5: t->Rotate({0, unit() * 90, 0}, Space::World); break;
        }
        // Read some, not all: the rest stay stale until asked.
        for (Transform* r : ts)
            if (rng() % 3 == 0) (void)r->position();
        // The check reads every matrix and rebuilds what was stale. Doing it after each step would
        // leave no stale mix for the next write to meet.
        if (step % 10 == 0)
            for (Transform* r : ts) {
                const Matrix4x4 want = fresh(r), got = r->localToWorldMatrix();
                // The product must be the identity, which shows that the kept inverse belongs to
                // the current matrix and not to an earlier one.
                const Matrix4x4 round = r->worldToLocalMatrix() * got;
                for (int c = 0; c < 4; ++c)
                    for (int k = 0; k < 4; ++k) {
                        // The tolerance grows with the entry, as float error does: about 0.001
                        // near zero and 0.011 for an entry of 10. ASSERT ends the test at the
                        // first mismatch, since later steps would mostly repeat it.
                        ASSERT_NEAR(got[c][k], want[c][k], 1e-3f * (1 + std::fabs(want[c][k]))) << "step " << step;
                        ASSERT_NEAR(round[c][k], c == k ? 1.0f : 0.0f, 1e-3f) << "step " << step;
                    }
            }
    }
}

// The world rotation is kept only with the matrix, and a write of the values a transform already
// holds keeps what is kept at and below it. Mixed with real writes of every kind (local and
// world, scale, reparenting, a transform replaced under its children) and partial reads of
// rotations, points and matrices, every kept rotation must equal, bit for bit, the product
// composed afresh up the tree, and every matrix and inverse the one composed afresh; the
// unchanged writes still count and list.
TEST_F(Hierarchy, KeptRotationsAndUnchangedWritesFollowEveryWriteAboveThem) {
    std::vector<Transform*> ts;
    // Nine nodes give a fourth level, with T7 and T8 under T3.
    for (int i = 0; i < 9; ++i)
        ts.push_back(GameObject::Create("T" + std::to_string(i), i ? ts[(i - 1) / 2] : nullptr)->transform());
    std::mt19937 rng(23);
    auto unit = [&] { return std::uniform_real_distribution<float>(-1, 1)(rng); };
    // From the root down, as the world rotation has always been composed.
    auto freshRotation = [](const Transform* t) {
        std::vector<const Transform*> chain;
        for (; t; t = t->parent()) chain.push_back(t);
        Quaternion q = chain.back()->localRotation();
        // The product starts with the root's own rotation, hence the + 1, and goes down to the
        // transform. Float products depend on grouping, so multiplying from the leaf up could
        // differ in the last bits and fail the exact comparison below.
        for (auto it = chain.rbegin() + 1; it != chain.rend(); ++it) q = Quat::Multiply(q, (*it)->localRotation());
        return q;
    };
    auto fresh = [](const Transform* t) {
        Matrix4x4 m(1.0f);
        for (; t; t = t->parent()) m = TRS(t->localPosition(), t->localRotation(), t->localScale()) * m;
        return m;
    };
    std::vector<Transform*> changed;
    Transform::TakeChanged(changed);
    for (int step = 0; step < 600; ++step) {
        Transform* t = ts[rng() % ts.size()];
        const std::uint64_t count = Transform::changeCount();
        bool unchanged = true;
        switch (rng() % 10) {
            case 0: t->SetLocalPosition(t->localPosition()); break;
            case 1: t->SetLocalRotation(t->localRotation()); break;
            // This writes back the world pose, so the stored local values may pick up rounding.
            // The check still holds, as it composes from whatever local values are stored
            // afterwards.
            case 2: t->SetPositionAndRotationUnlisted(t->position(), t->rotation()); break;
            case 3:
                t->SetLocalPosition({unit() * 5, unit() * 5, unit() * 5});
                unchanged = false;
                break;
            case 4:
                t->SetLocalRotation(Quat::Euler(unit() * 180, unit() * 180, unit() * 180));
                unchanged = false;
                break;
            case 5:
                t->SetParent(rng() % 4 ? ts[rng() % ts.size()] : nullptr, rng() % 2);
                unchanged = false;
                break;
            case 6:
                t->SetPositionAndRotationUnlisted({unit() * 5, unit() * 5, unit() * 5}, Quat::Euler(0, unit() * 90, 0));
                unchanged = false;
                break;
            case 7:
                t->SetLocalScale({1.5f + unit(), 1.5f + unit(), 1.5f + unit()});
                unchanged = false;
                break;
            case 8:
                t->SetRotation(Quat::Euler(unit() * 180, unit() * 180, unit() * 180));
                unchanged = false;
                break;
            case 9:
                // The new component takes the old transform's place, so the old pointer in ts has
                // to be swapped before any later step or check uses it. The cast gives
                // std::replace the same type for both values.
                std::replace(ts.begin(), ts.end(), t, static_cast<Transform*>(t->gameObject()->AddComponent<OtherTransform>()));
                unchanged = false;
                break;
        }
        if (unchanged) {
            // Greater-than rather than + 1, because a setter that writes both position and
            // rotation may count twice.
            EXPECT_GT(Transform::changeCount(), count) << "step " << step;
        }
        // Read some, not all: the rest stay stale until asked.
        for (Transform* r : ts)
            if (rng() % 3 == 0) {
                // The reads ask for different things, so a rotation may be wanted while the matrix
                // is stale, or an inverse before the matrix was read.
                switch (rng() % 4) {
                    case 0: (void)r->rotation(); break;
                    case 1: (void)r->position(); break;
                    case 2: (void)r->localToWorldMatrix(); break;
                    case 3: (void)r->InverseTransformPoint({1, 2, 3}); break;
                }
            }
        if (step % 5 == 0)
            for (Transform* r : ts) {
                const Quaternion want = freshRotation(r), got = r->rotation();
                // Exact equality on purpose: a rotation taken out of the matrix or multiplied in
                // another order would pass a tolerance but fail here.
                ASSERT_TRUE(want.w == got.w && want.x == got.x && want.y == got.y && want.z == got.z) << "step " << step;
                const Matrix4x4 m = fresh(r), kept = r->localToWorldMatrix();
                const Matrix4x4 round = r->worldToLocalMatrix() * kept;
                for (int c = 0; c < 4; ++c)
                    for (int k = 0; k < 4; ++k) {
                        ASSERT_NEAR(kept[c][k], m[c][k], 1e-3f * (1 + std::fabs(m[c][k]))) << "step " << step;
                        ASSERT_NEAR(round[c][k], c == k ? 1.0f : 0.0f, 1e-3f) << "step " << step;
                    }
            }
    }
    // An unchanged local write lists the transform as any write does.
    Transform::TakeChanged(changed);
    ts[4]->SetLocalRotation(ts[4]->localRotation());
    ts[5]->SetLocalPosition(ts[5]->localPosition());
    Transform::TakeChanged(changed);
    // The vector must hold just these two, in the order written. That needs the earlier
    // TakeChanged to have emptied the list, and this call to replace the vector's old contents.
    EXPECT_EQ(changed, (std::vector<Transform*>{ts[4], ts[5]}));
    // Both at once gives the two setters' values and counts, and leaves nothing stale below.
    Transform* twin = GameObject::Create("Twin", ts[1])->transform();
    // Twin and Moved share a parent whose pose is random by now, so equal world input must give
    // equal local values. Twin goes through the two setters and Moved through the combined one.
    Transform* moved = GameObject::Create("Moved", ts[1])->transform();
    Transform* below = GameObject::Create("Below", moved)->transform();
    below->SetLocalPosition({0, 1, 0});
    const Vector3 p{1.5f, -2, 3};
    const Quaternion q = Quat::Euler(10, 70, -20);
    twin->SetPosition(p);
    twin->SetRotation(q);
    (void)below->localToWorldMatrix();
    // The matrix of Below has just been built, so the combined write has something kept to make
    // stale. Without that read the last check couldn't catch a missed update below Moved.
    const std::uint64_t count = Transform::changeCount();
    moved->SetPositionAndRotation(p, q);
    // One count for the position and one for the rotation, as two separate setters would give.
    EXPECT_EQ(Transform::changeCount(), count + 2);
    EXPECT_EQ(moved->localPosition(), twin->localPosition());
    EXPECT_EQ(moved->localRotation(), twin->localRotation());
    for (Transform* r : {moved, below}) {
        const Matrix4x4 m = fresh(r), kept = r->localToWorldMatrix();
        for (int c = 0; c < 4; ++c)
            for (int k = 0; k < 4; ++k) ASSERT_NEAR(kept[c][k], m[c][k], 1e-3f * (1 + std::fabs(m[c][k])));
    }
}

TEST_F(Hierarchy, ChildLookupsByIndexNamePathAndSiblingOrder) {
    auto* root = GameObject::Create("UI");
    auto* canvas = GameObject::Create("Canvas", root->transform());
    auto* game = GameObject::Create("Game", canvas->transform());
    auto* controls = GameObject::Create("Controls", game->transform());
    auto* other = GameObject::Create("Other", canvas->transform());
    game->SetActive(false);
    EXPECT_EQ(root->transform()->Find("Canvas/Game/Controls"), controls->transform());  // inactive too
    EXPECT_EQ(root->transform()->Find("Canvas/Nope"), nullptr);
    // Takes a bare name and searches below the children too; Controls is three levels under the
    // root.
    EXPECT_EQ(root->transform()->FindDeep("Controls"), controls->transform());
    EXPECT_EQ(GameObject::Find("UI/Canvas/Game/Controls"), nullptr);  // inactive is not found by path
    game->SetActive(true);
    EXPECT_EQ(GameObject::Find("UI/Canvas/Game/Controls"), controls);
    EXPECT_EQ(GameObject::Find("Controls"), controls);
    EXPECT_EQ(canvas->transform()->GetChild(1), other->transform());
    // An index past the last child gives null, not a failure.
    EXPECT_EQ(canvas->transform()->GetChild(5), nullptr);
    other->transform()->SetAsFirstSibling();
    EXPECT_EQ(canvas->transform()->GetChild(0), other->transform());
    // Game was at 0 and Other at 1. Moving Other to the front shifts Game to 1.
    EXPECT_EQ(game->transform()->GetSiblingIndex(), 1);
    EXPECT_TRUE(controls->transform()->IsChildOf(root->transform()));
}

TEST_F(Hierarchy, ComponentLookupsMatchSubclassesInterfacesAndRespectActiveFlags) {
    auto* root = GameObject::Create("R");
    auto* mid = GameObject::Create("M", root->transform());
    auto* leaf = GameObject::Create("L", mid->transform());
    auto* d = leaf->AddComponent<Derived>();
    auto* b = root->AddComponent<Base>();
    EXPECT_EQ(leaf->GetComponent<Base>(), d);
    EXPECT_EQ(leaf->GetComponent<IThing>(), static_cast<IThing*>(d));
    EXPECT_EQ(root->GetComponentInChildren<Base>(), b);  // self first
    EXPECT_EQ(root->GetComponentsInChildren<Base>().size(), 2u);
    EXPECT_EQ(leaf->GetComponentInParent<Base>(), d);
    // The search starts at the object itself and climbs. Mid has no match of its own, so it
    // reaches the one on the root.
    EXPECT_EQ(mid->GetComponentInParent<Base>(), b);
    mid->SetActive(false);
    // Switching Mid off makes the leaf inactive as well, which leaves the root's own component.
    // Passing true counts both again.
    EXPECT_EQ(root->GetComponentsInChildren<Base>().size(), 1u);
    EXPECT_EQ(root->GetComponentsInChildren<Base>(true).size(), 2u);
    EXPECT_EQ(leaf->GetComponentInParent<Base>(), d);  // regardless of active flags
    EXPECT_EQ(FindObjectOfType<Derived>(), nullptr);
    EXPECT_EQ(FindObjectOfType<Derived>(true), d);
    Destroy(d);
    // Destroy takes effect at the end of a frame, so the component can be expected gone only after
    // this call.
    Frame();
    EXPECT_EQ(leaf->GetComponent<Base>(), nullptr);
}

TEST_F(Hierarchy, LookAtRotateAroundAndTranslate) {
    auto* go = GameObject::Create("G");
    go->transform()->LookAt({0, 0, -5});
    ExpectNear(go->transform()->forward(), {0, 0, -1});
    // The object still stands at the origin, so the target is its own position and there is no
    // direction to turn to.
    go->transform()->LookAt({0, 0, 0});  // zero direction: unchanged
    ExpectNear(go->transform()->forward(), {0, 0, -1});
    go->transform()->SetPosition({1, 0, 0});
    go->transform()->RotateAround({0, 0, 0}, Vec3::up, 90);
    // A quarter turn about up carries +z to +x and +x to -z, so (1, 0, 0) lands on (0, 0, -1).
    ExpectNear(go->transform()->position(), {0, 0, -1});
    // With no rotation the object's axes match the world's, so moving 2 along z takes -1 to 1 in
    // either space.
    go->transform()->SetRotation(Quat::Identity());
    go->transform()->Translate({0, 0, 2});
    ExpectNear(go->transform()->position(), {0, 0, 1});
    go->transform()->SetEulerAngles({0, 370, 0});
    // 370 degrees reads back as 370 - 360 = 10.
    EXPECT_NEAR(go->transform()->eulerAngles().y, 10, 1e-3);
}

TEST_F(Hierarchy, LayersAndTags) {
    LayerMask::SetLayerName(8, "Terrain");
    EXPECT_EQ(LayerMask::NameToLayer("Terrain"), 8);
    EXPECT_EQ(LayerMask::NameToLayer("Nope"), -1);
    // An unknown name adds no bit, so the mask is 1 + 256 = 257.
    EXPECT_EQ(LayerMask::GetMask({"Default", "Terrain", "Nope"}), (1u << 0) | (1u << 8));
    auto* go = GameObject::Create("G");
    go->SetLayer(8);
    // Layer 40 doesn't fit a 32-bit mask. The call is ignored and layer 8 stays.
    go->SetLayer(40);
    EXPECT_EQ(go->layer(), 8);
    go->SetTag("Player");
    EXPECT_TRUE(go->CompareTag("Player"));
    EXPECT_EQ(GameObject::FindWithTag("Player"), go);
    // Layer names are static and would carry over into other tests. The checks above don't return
    // early, so this line runs even when one fails.
    LayerMask::ResetNames();
}
