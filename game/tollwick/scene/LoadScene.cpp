/*
 * Picks a level scene as the loader is created and adds it to the base scene. A chosen build index
 * takes precedence; otherwise the saved level number is mapped to an index. The choice is shared
 * by all loaders and stays in force until the class-wide reset sets it back to -1.
 */
#include "game/tollwick/scene/LoadScene.h"

#include <algorithm>
#include <limits>
#include <string>

#include "engine/core/ClassWide.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/services/Services.h"

namespace game {

namespace {
int g_chosenScene = -1;
const int g_resetChoice = engine::ClassWide::OnReset([] { g_chosenScene = -1; });
}  // namespace

void LoadScene::ChooseScene(int buildIndex) {
    g_chosenScene = buildIndex;
}

std::int32_t LoadScene::SavedLevel(const engine::SaveStore& save) {
    return std::max(save.GetInt(KEY_LEVEL, kFirstLevel), kFirstLevel);
}

std::int32_t LoadScene::NextLevel(std::int32_t level) {
    return level < std::numeric_limits<std::int32_t>::max() ? level + 1 : level;
}

int LoadScene::LevelIndex(std::int32_t level, int sceneCount) {
    // With 6 scenes, levels 2 to 4 load the scene of the same index, while 5 and above get a
    // random draw.
    if (level < sceneCount - 1) return level;
    return engine::Random::Range(kFirstLevel, sceneCount);
}

void LoadScene::OnCreate() {
    engine::World& world = GetWorld();
    engine::Services* services = engine::Services::Of(world);
    if (!services) {
        engine::Log::Error("LoadScene on '" + Object().PathInScene() +
                           "': the world has no services, so no level is loaded");
        return;
    }
    engine::SaveStore& save = services->Save();
    if (!save.HasKey(KEY_LEVEL)) save.SetInt(KEY_LEVEL, kFirstLevel);
    _level = SavedLevel(save);
    // A chosen scene replaces only the index; _level still holds the saved number.
    _levelIndex = g_chosenScene >= 0 ? g_chosenScene : LevelIndex(_level, world.SceneCount());
    world.LoadScene(_levelIndex, engine::LoadMode::Additive);
}

}  // namespace game
