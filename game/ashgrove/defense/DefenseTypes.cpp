/*
 * Describes the defense components to the engine's type registry, so that scene files can fill
 * their fields by name. One entry point runs two passes: first the areas, houses and house
 * manager, then the building levels, turrets and turret manager. Within both passes a base type is
 * registered before the types that name it as their base. State that the components work out or
 * load for themselves while running, such as a house's level, is not registered here.
 */
#include "game/ashgrove/defense/DefenseTypes.h"

#include "engine/animation/Animator.h"
#include "engine/core/Fields.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphics.h"
#include "engine/view/Particles.h"
#include "engine/view/Renderers.h"
#include "game/ashgrove/defense/AreaHealth.h"
#include "game/ashgrove/defense/CarDefense.h"
#include "game/ashgrove/defense/DefenseBase.h"
#include "game/ashgrove/defense/DefenseHealth.h"
#include "game/ashgrove/defense/DefenseManager.h"
#include "game/ashgrove/defense/HouseDefense.h"
#include "game/ashgrove/defense/HouseHealth.h"
#include "game/ashgrove/defense/NextHouseDefense.h"
#include "game/ashgrove/defense/TowerDefense.h"
#include "game/ashgrove/defense/playerhouse/PlayerHouse.h"
#include "game/ashgrove/defense/playerhouse/PlayerHouseArrow.h"
#include "game/ashgrove/manager/HouseManager.h"
#include "game/ashgrove/manager/Pool.h"
#include "game/ashgrove/zombie/ZombieHouseHealth.h"

namespace game {

namespace {
// Each field pairs a text name with a member pointer. Renaming the C++ member alone leaves the
// text name as it was, while changing the text breaks the match with scene files that already use
// it. Ranges are given next to the fields they limit, with a unit where one applies.
void RegisterAreas() {
    engine::RegisterType<AreaHealth>("AreaHealth")
        .Field("defenseAreaTypeState", &AreaHealth::defenseAreaTypeState, {"Empty", "Full"})
        .Field("houseCapacity", &AreaHealth::houseCapacity, engine::Range(0, 10000, "people"))
        .Field("peopleCount", &AreaHealth::peopleCount, engine::Range(0, 10000, "people"))
        .Field("targetPoint", &AreaHealth::targetPoint)
        .Field("zoneImage", &AreaHealth::zoneImage)
        .Field("zoneText", &AreaHealth::zoneText)
        .Field("housePeopleCountPlusParticle", &AreaHealth::housePeopleCountPlusParticle)
        .Field("defenseArea", &AreaHealth::defenseArea)
        .Field("index", &AreaHealth::index, engine::Range(0, 1000000));
    // The house level is left out on purpose of the field list: HouseHealth reads it from the save
    // store in OnCreate and clamps it to the length of nextBuildings, so the list is what decides
    // how many levels exist.
    engine::RegisterType<HouseHealth>("HouseHealth")
        .Base<AreaHealth>()
        .Field("nextBuilding", &HouseHealth::nextBuilding)
        .Field("nextBuildings", &HouseHealth::nextBuildings);
    // The car and tower houses add no fields. They differ from HouseHealth in RadiusPlus alone, so
    // naming the base is enough.
    engine::RegisterType<CarDefenseHealth>("CarDefenseHealth").Base<HouseHealth>();
    engine::RegisterType<TowerDefenseHealth>("TowerDefenseHealth").Base<HouseHealth>();
    engine::RegisterType<DefenseHealth>("DefenseHealth").Base<AreaHealth>();
    // The booster order and landing points are authored, but the position in the booster list is
    // not a field, so it starts at zero with each new component.
    engine::RegisterType<PlayerHouse>("PlayerHouse")
        .Base<AreaHealth>()
        .Field("booster", &PlayerHouse::booster)
        .Field("jumpPoints", &PlayerHouse::jumpPoints);
    engine::RegisterType<PlayerHouseArrow>("PlayerHouseArrow");
    engine::RegisterType<ZombieHouseHealth>("ZombieHouseHealth")
        .Base<AreaHealth>()
        .Field("houseMaterial", &ZombieHouseHealth::houseMaterial)
        .Field("houseSkinnedMeshRenderer", &ZombieHouseHealth::houseSkinnedMeshRenderer);
    engine::RegisterType<HouseManager>("HouseManager")
        .Field("ZombieHouseList", &HouseManager::ZombieHouseList)
        .Field("PeopleHouseList", &HouseManager::PeopleHouseList);
}

// HouseHealth fields refer to NextHouseDefense, which is registered here, after them; the
// base-before-derived order covers inheritance and not references between fields.
void RegisterTurrets() {
    engine::RegisterType<NextHouseDefense>("NextHouseDefense")
        .Field("ShooterStickmanAnimator", &NextHouseDefense::ShooterStickmanAnimator)
        .Field("GunPoints", &NextHouseDefense::GunPoints)
        .Field("BulletSpawnPoints", &NextHouseDefense::BulletSpawnPoints);
    // The upper limit of layerMask is the largest unsigned 32-bit value, so any set of 32 layer
    // bits fits. The index stops one short of Pool::kMaxSlots because slots count from zero, and
    // the timer's lower limit keeps it above zero.
    engine::RegisterType<DefenseBase>("DefenseBase")
        .Field("areaHealth", &DefenseBase::areaHealth)
        .Field("layerMask", &DefenseBase::layerMask, engine::Range(0, 4294967295.0, "layer bits"))
        .Field("gunPoints", &DefenseBase::gunPoints)
        .Field("shooterCharacterAnimators", &DefenseBase::shooterCharacterAnimators)
        .Field("index", &DefenseBase::index, engine::Range(0, Pool::kMaxSlots - 1, "pool slot"))
        .Field("radius", &DefenseBase::radius, engine::Range(0, 100, "units"))
        .Field("bulletSpawnPoints", &DefenseBase::bulletSpawnPoints)
        .Field("timer", &DefenseBase::timer, engine::Range(0.02, 600, "s"))
        .Field("modelRenderer", &DefenseBase::modelRenderer)
        .Field("zoneCircle", &DefenseBase::zoneCircle)
        .Field("darkColor", &DefenseBase::darkColor)
        .Field("middleColor", &DefenseBase::middleColor)
        .Field("lightColor", &DefenseBase::lightColor);
    // HouseDefense has an originColor list that is not registered: PaintLocked fills it from the
    // model at creation, by appending.
    engine::RegisterType<HouseDefense>("HouseDefense").Base<DefenseBase>();
    engine::RegisterType<TowerDefense>("TowerDefense").Base<DefenseBase>();
    engine::RegisterType<CarDefense>("CarDefense").Base<DefenseBase>();
    engine::RegisterType<DefenseManager>("DefenseManager")
        .Field("DefenseBaseList", &DefenseManager::DefenseBaseList);
    // Gives buttons the manager's Save under a name of its own, apart from the field names above.
    engine::RegisterButtonAction<DefenseManager>("Save", &DefenseManager::Save);
}
}  // namespace

void RegisterDefenseTypes() {
    RegisterAreas();
    RegisterTurrets();
}

}  // namespace game
