#include <gtest/gtest.h>

#include "engine/core/System.h"
#include "engine/core/World.h"

namespace {

class Store : public engine::System {};
class DiskStore : public Store {};
class Clockwork : public engine::System {};

// Systems are found by the type they were added as, and by the interface they were added under,
// in their own world only; a later system of one type answers for it from then on.
TEST(SystemLookupTest, EachWorldFindsItsOwnSystemsByTypeAndInterface) {
    engine::World first;
    EXPECT_EQ(first.GetSystem<Store>(), nullptr);
    auto& disk = first.AddSystemAs<Store, DiskStore>();
    auto& clockwork = first.AddSystem<Clockwork>();
    EXPECT_EQ(first.GetSystem<Store>(), &disk);
    EXPECT_EQ(first.GetSystem<DiskStore>(), &disk);
    EXPECT_EQ(first.GetSystem<Clockwork>(), &clockwork);

    engine::World second;
    EXPECT_EQ(second.GetSystem<Store>(), nullptr);
    auto& plain = second.AddSystem<Store>();
    EXPECT_EQ(second.GetSystem<Store>(), &plain);
    EXPECT_EQ(second.GetSystem<DiskStore>(), nullptr);
    EXPECT_EQ(first.GetSystem<Store>(), &disk);

    auto& later = first.AddSystemAs<Store, DiskStore>();
    EXPECT_EQ(first.GetSystem<Store>(), &later);
    EXPECT_EQ(first.GetSystem<DiskStore>(), &later);
    EXPECT_EQ(first.GetSystem<Clockwork>(), &clockwork);
}

}  // namespace
