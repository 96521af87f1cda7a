/*
 * Describes the player, auto-fire, health, bullet and character data types to the engine by
 * pairing each field's text name with its member. Scene files refer to fields by these names, so
 * renaming a string here cuts off the values already stored under it, while renaming a member does
 * not.
 */
#include "game/ashgrove/player/PlayerTypes.h"

#include "engine/animation/Animator.h"
#include "engine/core/Fields.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/ui/FloatingJoystick.h"
#include "engine/ui/Graphics.h"
#include "engine/view/Camera.h"
#include "engine/view/Particles.h"
#include "game/ashgrove/bullet/Bullet.h"
#include "game/ashgrove/data/CharacterItem.h"
#include "game/ashgrove/player/PlayerAutoFire.h"
#include "game/ashgrove/player/PlayerHealth.h"
#include "game/ashgrove/player/PlayerMove.h"

namespace game {

void RegisterPlayerTypes() {
    // PlayerMove replaces moveSpeed when it activates, but uses rotateSpeed as authored.
    engine::RegisterType<CharacterItem>("CharacterItem")
        .Field("moveSpeed", &CharacterItem::moveSpeed, engine::Range(0, 100, "units/s"))
        .Field("rotateSpeed", &CharacterItem::rotateSpeed, engine::Range(0, 7200, "degrees/s"));
    // The labels for playerState follow the numbering of PlayerState, 0 to 2, so a change to the
    // order of the enum has to be made here too.
    engine::RegisterType<PlayerMove>("PlayerMove")
        .Field("characterItem", &PlayerMove::characterItem)
        .Field("Joystick", &PlayerMove::Joystick)
        .Field("playerState", &PlayerMove::playerState, {"Idle", "Run", "Fire"})
        .Field("playerRigidbody", &PlayerMove::playerRigidbody)
        .Field("characterAnimator", &PlayerMove::characterAnimator)
        .Field("autoFire", &PlayerMove::autoFire);
    // The range for _timer starts above zero, unlike the others here.
    engine::RegisterType<PlayerAutoFire>("PlayerAutoFire")
        .Field("enemyPoint", &PlayerAutoFire::enemyPoint)
        .Field("playerMove", &PlayerAutoFire::playerMove)
        .Field("spawnPoint", &PlayerAutoFire::spawnPoint)
        .Field("_timer", &PlayerAutoFire::_timer, engine::Range(0.02, 60, "s"));
    engine::RegisterType<PlayerHealth>("PlayerHealth")
        .Field("characterAnimator", &PlayerHealth::characterAnimator)
        .Field("zombieHealthBar", &PlayerHealth::zombieHealthBar)
        .Field("bloodParticle", &PlayerHealth::bloodParticle)
        .Field("_mainCamera", &PlayerHealth::_mainCamera);
    engine::RegisterType<Bullet>("Bullet")
        .Field("bulletParticles", &Bullet::bulletParticles)
        .Field("timer", &Bullet::timer, engine::Range(0, 60, "s"));
}

}  // namespace game
