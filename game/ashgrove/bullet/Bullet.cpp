#include "game/ashgrove/bullet/Bullet.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/services/Services.h"
#include "engine/view/Particles.h"
#include "game/ashgrove/booster/BulletPowerBooster.h"
#include "game/ashgrove/booster/FireRateBooster.h"
#include "game/ashgrove/data/SaveKeys.h"
#include "game/ashgrove/player/PlayerAutoFire.h"
#include "game/ashgrove/player/PlayerUpgrade.h"
#include "game/tollwick/manager/UIManager.h"

namespace game {

engine::PhysicsBody* Bullet::BulletRigidbody() {
    if (!_bulletRigidbody) _bulletRigidbody = GetComponent<engine::PhysicsBody>();
    return _bulletRigidbody.Get();
}

void Bullet::OnActivate() {
    for (auto& look : bulletParticles)
        if (look) look->Object().SetActive(false);
    auto* fire = PlayerAutoFire::Instance();
    std::size_t index = fire ? static_cast<std::size_t>(fire->BulletParticleIndex()) : 0;
    bulletParticle = index < bulletParticles.size() ? bulletParticles[index] : nullptr;
    if (bulletParticle) {
        bulletParticle->Object().SetActive(true);
    } else {
        engine::Log::Error("Bullet '" + Object().PathInScene() + "': no bullet look " +
                           std::to_string(index) + " in field 'bulletParticles'");
    }

    game::BulletPowerBooster::OnBulletPowerBooster.Subscribe<&Bullet::BulletPowerBooster>(this);
    UIManager::OnBulletPower.Subscribe<&Bullet::BulletPowerInvoke>(this);
    auto* services = engine::Services::Of(GetWorld());
    timer = services ? services->Save().GetFloat(SaveKeys::FireRate, SaveKeys::FireRateDefault)
                     : SaveKeys::FireRateDefault;
    UIManager::OnFireRate.Subscribe<&Bullet::FireRateInvoke>(this);
    if (!_bulletCoroutine) _bulletCoroutine = StartRoutine(BulletActive());
    game::FireRateBooster::OnFireRateBooster.Subscribe<&Bullet::FireRateBooster>(this);
}

void Bullet::OnFirstTick() {
    auto* services = engine::Services::Of(GetWorld());
    _damage = services
                  ? services->Save().GetInt(SaveKeys::BulletPower, SaveKeys::BulletPowerDefault)
                  : SaveKeys::BulletPowerDefault;
}

void Bullet::OnDeactivate() {
    game::BulletPowerBooster::OnBulletPowerBooster.Unsubscribe<&Bullet::BulletPowerBooster>(this);
    UIManager::OnBulletPower.Unsubscribe<&Bullet::BulletPowerInvoke>(this);
    UIManager::OnFireRate.Unsubscribe<&Bullet::FireRateInvoke>(this);
    game::FireRateBooster::OnFireRateBooster.Unsubscribe<&Bullet::FireRateBooster>(this);
    if (_bulletCoroutine) {
        StopRoutine(_bulletCoroutine);
        _bulletCoroutine.Clear();
        GetTransform().SetPosition(engine::Vec3(0.0f));
    }
}

engine::Routine Bullet::BulletActive() {
    // The trip keeps the lifetime it started with, whatever the upgrades do to `timer` meanwhile.
    co_await engine::WaitSeconds{timer};
    Object().SetActive(false);
}

void Bullet::BulletPowerBooster() {
    if (PlayerUpgrade::OnBulletPowerBoosterUpgrade.HasSubscribers())
        PlayerUpgrade::OnBulletPowerBoosterUpgrade.Raise(this);
}

void Bullet::BulletPowerInvoke() {
    if (PlayerUpgrade::OnBulletPowerUpgrade.HasSubscribers())
        PlayerUpgrade::OnBulletPowerUpgrade.Raise(this);
}

void Bullet::FireRateInvoke() {
    if (PlayerUpgrade::OnFireRateUpgrade.HasSubscribers())
        PlayerUpgrade::OnFireRateUpgrade.Raise(this);
}

void Bullet::FireRateBooster() {
    if (PlayerUpgrade::OnFireRateBoosterUpgrade.HasSubscribers())
        PlayerUpgrade::OnFireRateBoosterUpgrade.Raise(this);
}

}  // namespace game
