// The component searches of a scene object: whatever the searches remember between calls,
// each finds exactly the components dynamic_cast says are of the type asked for.
#include "core/object.h"

#include <gtest/gtest.h>

#include <utility>

#include "core/scene.h"
#include "support/TestEngine.h"

namespace rs {
namespace {

class Base : public Component {};
class Derived : public Base {};
template <int N>
class Filler : public Component {};

// Enough distinct types that some share a place in any small table of types.
template <int... N>
void addFillers(Object& o, std::integer_sequence<int, N...>) {
    (o.addComponent<Filler<N>>(), ...);
}

TEST(ObjectSearch, FindsWhatDynamicCastFindsAmongManyTypesAskedInTurn) {
    test::TestEngine t;
    Object& root = createObject("Root");
    Object& child = createObject("Child", &root);
    addFillers(root, std::make_integer_sequence<int, 150>{});
    root.addComponent<Base>();
    addFillers(child, std::make_integer_sequence<int, 150>{});
    child.addComponent<Derived>();
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(root.components<Base>().size(), 1u);
        EXPECT_EQ(child.components<Base>().size(), 1u);
        EXPECT_EQ(root.component<Derived>(), nullptr);
        EXPECT_NE(child.component<Derived>(), nullptr);
        EXPECT_EQ(root.componentsInChildren<Base>().size(), 2u);
        EXPECT_EQ(root.componentsInChildren<Derived>().size(), 1u);
        EXPECT_EQ(child.componentInParent<Base>(), child.component<Base>());
        EXPECT_EQ(root.components<Filler<7>>().size(), 1u);
        EXPECT_EQ(root.componentsInChildren<Filler<149>>().size(), 2u);
    }
}

}  // namespace
}  // namespace rs
