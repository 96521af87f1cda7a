/*
 * Keeps the bullets' lifetime and damage in the save store, through one system per world that Of
 * adds on first use. In a world without services the readers return the SaveKeys defaults and the
 * writers do nothing, so a value written there is not kept.
 */
#include "game/ashgrove/bullet/BulletStats.h"

#include "engine/core/World.h"
#include "engine/services/Services.h"
#include "game/ashgrove/data/SaveKeys.h"

namespace game {

BulletStats& BulletStats::Of(engine::World& world) {
    if (auto* stats = world.GetSystem<BulletStats>()) return *stats;
    return world.AddSystem<BulletStats>(world);
}

// The FireRate key holds a bullet's lifetime in seconds, not a number of shots.
float BulletStats::SavedLifetime() const {
    auto* services = engine::Services::Of(_world);
    return services ? services->Save().GetFloat(SaveKeys::FireRate, SaveKeys::FireRateDefault)
                    : SaveKeys::FireRateDefault;
}

std::int32_t BulletStats::SavedDamage() const {
    auto* services = engine::Services::Of(_world);
    return services ? services->Save().GetInt(SaveKeys::BulletPower, SaveKeys::BulletPowerDefault)
                    : SaveKeys::BulletPowerDefault;
}

void BulletStats::SaveLifetime(float seconds) {
    if (auto* services = engine::Services::Of(_world))
        services->Save().SetFloat(SaveKeys::FireRate, seconds);
}

void BulletStats::SaveDamage(std::int32_t damage) {
    if (auto* services = engine::Services::Of(_world))
        services->Save().SetInt(SaveKeys::BulletPower, damage);
}

}  // namespace game
