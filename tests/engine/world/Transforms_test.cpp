// World poses kept in the world's transform store: a cached world pose must follow every
// change of its own object and of its ancestors, whatever was read in between.
#include <gtest/gtest.h>

#include <functional>

#include "core/scene.h"
#include "support/TestEngine.h"

namespace rs {
namespace {

// Each object is offset along its own axis, so c's world position (1, 2, 3) shows in each
// coordinate which object supplied it. The members are references, so they must not be used once
// the objects are gone.
struct Chain {
    Object& a;  // at (1, 0, 0)
    Object& b;  // under a, at (0, 2, 0)
    Object& c;  // under b, at (0, 0, 3)
};

Chain makeChain() {
    Object& a = createObject("A");
    Object& b = createObject("B", &a);
    Object& c = createObject("C", &b);
    a.setLocalPosition({1, 0, 0});
    b.setLocalPosition({0, 2, 0});
    c.setLocalPosition({0, 0, 3});
    return {a, b, c};
}

void expectNear(Vec3 got, Vec3 want) {
    EXPECT_NEAR(got.x, want.x, 1e-5);
    EXPECT_NEAR(got.y, want.y, 1e-5);
    EXPECT_NEAR(got.z, want.z, 1e-5);
}

TEST(Transforms, AWorldPoseFollowsEveryChangeAboveIt) {
    struct Case {
        const char* name;
        std::function<void(Chain&)> change;
        Vec3 expectC;
    };
    // The quarter turn about y swings c's offset (0, 0, 3) to (3, 0, 0) while b stays at (1, 2,
    // 0), which gives (4, 2, 0).
    const Case cases[] = {
        {"the grandparent moves",
         [](Chain& k) {
             k.a.setPosition({5, 0, 0});
         },
         {5, 2, 3}},
        {"the grandparent grows",
         [](Chain& k) {
             // Scale stretches what hangs below a but not a's own place: (1, 0, 0) + 2 * (0, 2, 3)
             // = (1, 4, 6).
             k.a.setLocalScale({2, 2, 2});
         },
         {1, 4, 6}},
        {"the parent turns a quarter",
         [](Chain& k) { k.b.setLocalRotation(Quat::euler(0, 90, 0)); },
         {4, 2, 0}},
        {"the parent moves while the grandparent's move is still unread",
         [](Chain& k) {
             k.a.setPosition({5, 0, 0});
             k.b.setLocalPosition({0, 1, 0});
         },
         {5, 1, 3}},
        {"the parent moves after the grandparent's move was read on it",
         [](Chain& k) {
             k.a.setPosition({5, 0, 0});
             (void)k.b.position();
             k.b.setLocalPosition({0, 1, 0});
         },
         {5, 1, 3}},
        {"the object moves to another parent, keeping its local values",
         [](Chain& k) {
             Object& d = createObject("D");
             d.setLocalPosition({0, 10, 0});
             k.c.setParent(&d, false);
         },
         {0, 10, 3}},
        {"the object is put under a parent whose own move is unread",
         [](Chain& k) {
             Object& d = createObject("D");
             (void)d.position();
             // The read above comes first so that d already has a world pose, at the origin, which
             // this move makes out of date just before c is attached.
             d.setLocalPosition({0, 10, 0});
             k.c.setParent(&d, false);
         },
         {0, 10, 3}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        test::TestEngine t;
        Chain chain = makeChain();
        // Reading c before the change matters: with no earlier pose to go stale, a missed update
        // would not show.
        expectNear(chain.c.position(), {1, 2, 3});
        k.change(chain);
        expectNear(chain.c.position(), k.expectC);
        expectNear(chain.c.transformPoint({0, 0, 0}), k.expectC);
    }
}

TEST(Transforms, AnObjectMadeAfterOthersWereFreedStartsAtTheOriginWithoutParent) {
    test::TestEngine t;
    Chain chain = makeChain();
    // Values unlike the defaults make leftovers visible: if e took over this scale and turn, f's
    // offset (0, 0, 1) would come out at (3, 0, 0) from e.
    chain.a.setLocalScale({3, 3, 3});
    chain.a.setLocalRotation(Quat::euler(0, 90, 0));
    destroy(chain.a);
    t.frames(1);  // the memory of the destroyed objects goes at the end of the frame
    Object& e = createObject("E");
    Object& f = createObject("F", &e);
    f.setLocalPosition({0, 0, 1});
    expectNear(e.position(), {0, 0, 0});
    expectNear(e.worldScale(), {1, 1, 1});
    expectNear(f.position(), {0, 0, 1});
    EXPECT_EQ(e.parent(), nullptr);
}

}  // namespace
}  // namespace rs
