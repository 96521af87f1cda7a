/*
 * Shows money, level number and wave progress during play. Values arrive through two class-wide
 * channels, which the panel listens to only between OnActivate and OnDeactivate. A wave value
 * becomes a short fill tween, and when that tween ends with the bar full, the upgrade panel's
 * channel is raised and the bar is emptied.
 */
#include "game/tollwick/panel/GamePanel.h"

#include <algorithm>
#include <string>

#include "engine/core/World.h"
#include "engine/services/Services.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/UiTweens.h"
#include "game/tollwick/manager/UIManager.h"
#include "game/tollwick/scene/LoadScene.h"
#include "game/tollwick/sound/GameSound.h"

namespace game {

namespace {
GamePanel::WaveCount g_waveCount = nullptr;
}  // namespace

GamePanel::WaveCount GamePanel::SetSpawnZombieCount(WaveCount count) {
    WaveCount previous = g_waveCount;
    g_waveCount = count;
    return previous;
}

std::int32_t GamePanel::SpawnZombieCount(engine::World& world) {
    return g_waveCount ? g_waveCount(world) : 0;
}

void GamePanel::OnActivate() {
    OnCollectMoney.Subscribe<&GamePanel::CollectMoney>(this);
    OnSetWaveSlider.Subscribe<&GamePanel::SetWaveSlider>(this);
}

void GamePanel::OnDeactivate() {
    OnCollectMoney.Unsubscribe<&GamePanel::CollectMoney>(this);
    OnSetWaveSlider.Unsubscribe<&GamePanel::SetWaveSlider>(this);
}

void GamePanel::OpenPanel() {
    if (UIManager* manager = UIManager::Instance()) manager->gameState = GameState::Playing;
    PlayMusic(GetWorld(), MusicKind::Play);
    // Goes through the channel instead of setting the text directly, so it shows here only once
    // OnActivate has subscribed; PanelTrigger activates the object before it calls OpenPanel.
    OnCollectMoney.Raise(kMoney);
    engine::Services* services = engine::Services::Of(GetWorld());
    std::int32_t level =
        services ? LoadScene::SavedLevel(services->Save()) : LoadScene::kFirstLevel;
    // Saved numbers begin at kFirstLevel, which is 2, so the first level reads "LEVEL 1".
    if (levelText) levelText->text = "LEVEL " + std::to_string(level - 1);
}

void GamePanel::CollectMoney(std::int32_t value) {
    if (moneyText) moneyText->text = std::to_string(value);
}

void GamePanel::SetWaveSlider(std::int32_t value) {
    if (!waveSlider) return;
    float d = static_cast<float>(SpawnZombieCount(GetWorld())) * kWaveShare;
    // With 20 zombies d is 17, so 10 fills the bar to about 0.59 and 17 or more fills it. The zero
    // test avoids a division by zero when there is no count.
    float target = d == 0.0f ? 0.0f : std::clamp(static_cast<float>(value) / d, 0.0f, 1.0f);
    // Only the latest count matters: a bar tween still running from an earlier conversion would
    // otherwise complete full as well and open the upgrade panel a second time.
    _sliderTween.Kill();
    engine::Ref<engine::Image> slider = waveSlider;
    _sliderTween = engine::TweenFill(*waveSlider, target, kSliderSeconds).OnComplete([slider] {
        if (!slider || slider->FillAmount() < kFull) return;
        UIManager::OnUpgradePanelOpen.Raise();
        if (slider) slider->SetFillAmount(0.0f);
    });
}

}  // namespace game
