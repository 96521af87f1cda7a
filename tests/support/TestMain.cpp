/*
 * Runs the tests with class-wide state reset around each one and the random generator seeded
 * alike, so that results do not depend on test order.
 */
#include <gtest/gtest.h>

#include "engine/core/ClassWide.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"

namespace {
class ResetClassWide : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override {
        engine::ClassWide::ResetAll();
        engine::Random::Seed(1);
    }
    void OnTestEnd(const testing::TestInfo&) override { engine::ClassWide::ResetAll(); }
};
}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    engine::Log::SetConsoleLevel(engine::LogLevel::Error);
    // GoogleTest takes ownership of the listener and deletes it.
    testing::UnitTest::GetInstance()->listeners().Append(new ResetClassWide);
    return RUN_ALL_TESTS();
}
