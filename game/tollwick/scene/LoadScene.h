#pragma once
// The base scene's loader: picks the level scene from the saved level number and loads it on
// top of the base scene.

#include <cstdint>
#include <string_view>

#include "engine/core/Component.h"

namespace engine {
class SaveStore;
}

namespace game {

class LoadScene : public engine::Component {
  public:
    static constexpr std::string_view KEY_LEVEL = "KEY_LEVEL";
    static constexpr std::int32_t kFirstLevel = 2;

    // The saved level number; anything below the first level reads as the first level, since a
    // lower number would load the splash or the base scene as a level, over and over.
    static std::int32_t SavedLevel(const engine::SaveStore& save);
    // The level after `level`, held at the largest number rather than wrapping round.
    static std::int32_t NextLevel(std::int32_t level);
    // The build index for a saved level: the number itself while it is below the last scene,
    // otherwise a random level scene drawn anew.
    static int LevelIndex(std::int32_t level, int sceneCount);

    // A level designer's pick (the command line's --scene): this build index is loaded in place
    // of the saved level's scene; -1 for none.
    static void ChooseScene(int buildIndex);

    void OnCreate() override;

  private:
    std::int32_t _level = 0;
    int _levelIndex = 0;
};

}  // namespace game
