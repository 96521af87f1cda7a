/*
 * Makes the agent, wave, people drop, follow and slot components known to the engine by name,
 * along with the fields that scene files refer to. It also gives GamePanel a function through
 * which the panel can read the wave count. Every field pairs a string with a member pointer, so
 * renaming a string changes what scene data has to contain, while the pointer ties it to the C++
 * member.
 */
#include "game/ashgrove/npc/AgentTypes.h"

#include "engine/animation/Animator.h"
#include "engine/core/Fields.h"
#include "engine/ui/Graphics.h"
#include "engine/view/Particles.h"
#include "game/ashgrove/manager/PeopleManager.h"
#include "game/ashgrove/npc/AgentController.h"
#include "game/ashgrove/player/FollowPlayer.h"
#include "game/ashgrove/player/PeopleDrop.h"
#include "game/ashgrove/player/PlayerSlot.h"
#include "game/ashgrove/slot/SlotLerp.h"
#include "game/ashgrove/zombie/ZombieSpawnManager.h"
#include "game/tollwick/panel/GamePanel.h"

namespace game {

namespace {
std::int32_t WaveOfSpawner(engine::World&) {
    ZombieSpawnManager* spawner = ZombieSpawnManager::Instance();
    return spawner ? spawner->SpawnZombieCount() : 0;
}
}  // namespace

void RegisterAgentTypes() {
    // Hands over a function, not a number, so the spawner is looked up at the time of the call and
    // a missing one reads as 0.
    GamePanel::SetSpawnZombieCount(&WaveOfSpawner);
    // The upper limit for layerMask is 2^32 - 1, so a mask with all 32 bits set still lies within
    // the range.
    engine::RegisterType<AgentController>("AgentController")
        .Field("currentAnimator", &AgentController::currentAnimator)
        .Field("zombieModel", &AgentController::zombieModel)
        .Field("zombieAnimator", &AgentController::zombieAnimator)
        .Field("peopleToZombieParticle", &AgentController::peopleToZombieParticle)
        .Field("zombieDamageParticle", &AgentController::zombieDamageParticle)
        .Field("peopleModel", &AgentController::peopleModel)
        .Field("peopleAnimator", &AgentController::peopleAnimator)
        .Field("zombieToPeopleParticle", &AgentController::zombieToPeopleParticle)
        .Field("zombieHealthBar", &AgentController::zombieHealthBar)
        .Field("puffParticle", &AgentController::puffParticle)
        .Field("layerMask", &AgentController::layerMask,
               engine::Range(0, 4294967295.0, "layer bits"));
    engine::RegisterType<PeopleManager>("PeopleManager");
    // The timer's range starts at 0.02 s, which leaves zero and negative intervals outside it.
    engine::RegisterType<ZombieSpawnManager>("ZombieSpawnManager")
        .Field("zombieSpawnPoint", &ZombieSpawnManager::zombieSpawnPoint)
        .Field("timer", &ZombieSpawnManager::timer, engine::Range(0.02, 600, "s"));
    engine::RegisterType<PeopleDrop>("PeopleDrop");
    engine::RegisterType<FollowPlayer>("FollowPlayer").Field("player", &FollowPlayer::player);
    engine::RegisterType<SlotLerp>("SlotLerp").Field("LastSlot", &SlotLerp::LastSlot);
    engine::RegisterType<PlayerSlot>("PlayerSlot").Field("Slots", &PlayerSlot::Slots);
}

}  // namespace game
