#pragma once
// The world and shipped content a game test builds its small levels in: test services and input,
// every layer's and the game's types, and a scene built from a scene file's text.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/assets/Content.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/services/TestServices.h"

namespace gametest {

// Scene-file objects that several test levels share, each one element of an "objects" list.
// A main camera behind and above the origin.
extern const char* const kMainCamera;
// A canvas with the floating joystick over the screen's upper half, its ring and knob.
extern const char* const kJoystickCanvas;
// The flow manager with its four panels under "Panels" ("Success", "Lose", "Start", "Game"),
// each a component of `panel` type; the `…Fields` texts are further fields of that panel's
// component ("\"sets\": 4", say).
std::string FlowManager(const std::string& panel, const std::string& successFields = "",
                        const std::string& loseFields = "", const std::string& gameFields = "");

class LevelTest : public testing::Test {
  protected:
    LevelTest();

    // Opens the shipped content, builds `text` (a scene file) into a new scene `sceneName` and
    // runs its creation steps as a level load does. Callers wrap it in ASSERT_NO_FATAL_FAILURE.
    void BuildScene(const std::string& sceneName, const std::string& fileName,
                    const std::string& text);

    void Frames(int count);
    // Whole 1/60 s frames that come nearest to `seconds`.
    void Seconds(double seconds);
    // One frame of exactly one physics step.
    void Step();

    engine::World world;
    engine::TestServices& services;
    engine::Input& input;
    std::unique_ptr<engine::Content> content;
    engine::Scene* scene = nullptr;
};

}  // namespace gametest
