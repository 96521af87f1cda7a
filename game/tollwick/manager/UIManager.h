#pragma once
// Drives the flow of one level: start report and panel, play, win, loss, restart, and the
// upgrade panel whose buttons turn into upgrade channels.

#include "engine/core/Channel.h"
#include "engine/core/Ref.h"
#include "game/tollwick/GameState.h"
#include "game/tollwick/IUserInterface.h"
#include "game/tollwick/base/MonoSingleton.h"
#include "game/tollwick/panel/PanelBase.h"

namespace engine {
class SceneObject;
}

namespace game {

class UIManager : public MonoSingleton<UIManager> {
  public:
    GameState gameState = GameState::Awaiting;
    engine::Ref<PanelBase> successPanel;
    engine::Ref<PanelBase> losePanel;
    engine::Ref<PanelBase> startPanel;
    engine::Ref<PanelBase> gamePanel;
    // The upgrade panel with its three buttons.
    engine::Ref<engine::SceneObject> UpgradePanel;

    static inline engine::Channel<IUserInterface*> OnGameEvent;
    static inline engine::Channel<> OnGameLose;
    static inline engine::Channel<> OnGameSuccess;
    static inline engine::Channel<> OnPlayerSpeed;
    static inline engine::Channel<> OnBulletPower;
    static inline engine::Channel<> OnFireRate;
    static inline engine::Channel<> OnUpgradePanelOpen;
    static inline engine::Channel<> OnUpgradePanelClose;

    void GameStart();
    void GamePlay();
    void GameComplete();
    void GameLose();
    void RestartButton();
    void SpeedButton();
    void FireRateButton();
    void BulletPowerButton();

    void OnCreate() override;
    void OnActivate() override;
    void OnDeactivate() override;
    void OnFirstTick() override;
    void OnFrame() override;

  private:
    void UpdateGameEvent(IUserInterface* gameEvent);
    void UpgradePanelOpen();
    void UpgradePanelClose();
    // The level as shown and reported: the saved number minus 1.
    int ShownLevel();

    IUserInterface* ICompletePanel = nullptr;
    IUserInterface* ILosePanel = nullptr;
    IUserInterface* IStartPanel = nullptr;
    IUserInterface* IGamePanel = nullptr;
};

}  // namespace game
