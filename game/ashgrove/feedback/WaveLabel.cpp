#include "game/ashgrove/feedback/WaveLabel.h"

#include <string>

#include "engine/core/SceneObject.h"
#include "engine/ui/Graphics.h"
#include "game/ashgrove/zombie/ZombieSpawnManager.h"

namespace game {

std::int32_t WaveLabel::CurrentWave() {
    // The wave level starts at 1 and each wave's start raises it first, so wave 1 runs at 2.
    const ZombieSpawnManager* spawner = ZombieSpawnManager::Instance();
    return spawner ? spawner->ZombieWaveLevel() - 1 : 0;
}

void WaveLabel::OnFrame() {
    const std::int32_t wave = CurrentWave();
    if (wave == _shown) return;
    engine::Text* text = label ? label.Get() : GetComponent<engine::Text>();
    if (!text) return;
    _shown = wave;
    text->text = wave > 0 ? "WAVE " + std::to_string(wave) : "WAVE";
}

}  // namespace game
