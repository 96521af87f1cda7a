/*
 * Fills the layer table in one pass over the 32 layers, naming the zombie and bullet rows and
 * leaving other pairs alone.
 */
#include "game/ashgrove/ContactLayers.h"

#include "engine/physics/PhysicsWorld.h"
#include "game/ashgrove/npc/AgentController.h"

namespace game {

void SetContactLayers(engine::PhysicsWorld& physics) {
    constexpr int zombie = AgentController::kZombieLayer;
    constexpr int person = AgentController::kPeopleLayer;
    for (int layer = 0; layer < 32; ++layer) {
        physics.SetLayersMeet(zombie, layer,
                              layer == person || layer == kPlayerLayer || layer == kBulletLayer);
        // Skipping the zombie layer keeps this from turning off the bullet pair allowed above.
        if (layer != zombie) physics.SetLayersMeet(kBulletLayer, layer, false);
    }
}

}  // namespace game
