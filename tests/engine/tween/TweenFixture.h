/*
 * Gives each tween test a fresh world and steps it in fixed frames, so tween time follows from the
 * frame count: 30 frames are half a second.
 */
#pragma once

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/tween/TweenSystem.h"

constexpr double kFrame = 1.0 / 60;

// A world with one scene and a helper to run whole frames.
class TweenFixture : public testing::Test {
  protected:
    TweenFixture() : scene(world.CreateScene("s")), tweens(engine::TweenSystem::Of(world)) {}
    engine::SceneObject& Make(const char* name) { return scene.CreateObject(name); }
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) world.Frame(kFrame);
    }

    // Must stay declared first, as scene and tweens are taken from it.
    engine::World world;
    engine::Scene& scene;
    engine::TweenSystem& tweens;
};
