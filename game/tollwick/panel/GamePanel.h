#pragma once
// The in-game panel: level number, money and the wave bar, which opens the upgrade panel once
// most of the current wave has been converted.

#include <cstdint>

#include "engine/core/Channel.h"
#include "engine/core/Ref.h"
#include "engine/tween/TweenSystem.h"
#include "game/tollwick/panel/PanelBase.h"

namespace engine {
class Image;
class Text;
class World;
}  // namespace engine

namespace game {

class GamePanel : public PanelBase {
  public:
    static constexpr std::int32_t kMoney = 20;
    // The bar counts against this share of the wave's zombies and is full from kFull on.
    static constexpr float kWaveShare = 0.85f;
    static constexpr float kFull = 0.98f;
    static constexpr float kSliderSeconds = 0.1f;

    engine::Ref<engine::Text> levelText;
    engine::Ref<engine::Text> moneyText;
    // Its fill amount is the wave bar.
    engine::Ref<engine::Image> waveSlider;

    static inline engine::Channel<std::int32_t> OnCollectMoney;
    static inline engine::Channel<std::int32_t> OnSetWaveSlider;

    // The zombie count of the current wave. The spawner lives in the game above this framework,
    // so the game installs the reading when it registers its types; until then the count is 0
    // and the bar stays empty. Returns the reading it replaces.
    using WaveCount = std::int32_t (*)(engine::World&);
    static WaveCount SetSpawnZombieCount(WaveCount count);
    static std::int32_t SpawnZombieCount(engine::World& world);

    void OpenPanel() override;
    void OnActivate() override;
    void OnDeactivate() override;

  private:
    void CollectMoney(std::int32_t value);
    void SetWaveSlider(std::int32_t value);

    engine::Tween _sliderTween;
};

}  // namespace game
