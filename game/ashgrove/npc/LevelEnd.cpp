/*
 * Reads the UIManager's state on each call; without a manager the level counts as still running.
 */
#include "game/ashgrove/npc/LevelEnd.h"

#include "game/tollwick/manager/UIManager.h"

namespace game {

bool LevelEnded() {
    UIManager* ui = UIManager::Instance();
    return ui && (ui->gameState == GameState::Successful || ui->gameState == GameState::Fail);
}

}  // namespace game
