#include "game/ashgrove/bullet/Bullet.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/view/Particles.h"
#include "game/ashgrove/bullet/BulletStats.h"
#include "game/ashgrove/player/PlayerAutoFire.h"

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

    // Read at every trip, so an upgrade or a boost reaches pooled bullets from their next trip.
    const BulletStats& stats = BulletStats::Of(GetWorld());
    timer = stats.Lifetime();
    _damage = stats.Damage();
    if (!_bulletCoroutine) _bulletCoroutine = StartRoutine(BulletActive());
}

void Bullet::OnDeactivate() {
    if (_bulletCoroutine) {
        StopRoutine(_bulletCoroutine);
        _bulletCoroutine.Clear();
        GetTransform().SetPosition(engine::Vec3(0.0f));
    }
}

engine::Routine Bullet::BulletActive() {
    // An upgrade or a boost bought in flight reaches this bullet from its next trip only.
    co_await engine::WaitSeconds{timer};
    Object().SetActive(false);
}

}  // namespace game
