/*
 * Updates the house's look for each delivered person and, once the area counts as the people's,
 * moves the house from the manager's zombie list to its people list. When that leaves no zombie
 * house, the level is completed.
 */
#include "game/ashgrove/zombie/ZombieHouseHealth.h"

#include <algorithm>

#include "engine/view/Renderers.h"
#include "game/ashgrove/manager/HouseManager.h"
#include "game/tollwick/manager/UIManager.h"
#include "game/tollwick/sound/GameSound.h"

namespace game {

engine::SkinnedMesh* ZombieHouseHealth::HouseSkinnedMeshRenderer() {
    // An authored mesh wins; a found one is kept in a separate field, leaving the authored one
    // empty.
    if (houseSkinnedMeshRenderer) return houseSkinnedMeshRenderer.Get();
    if (!_foundMesh) _foundMesh = GetComponentInChildren<engine::SkinnedMesh>(true);
    return _foundMesh.Get();
}

// Does not clamp, and from1 must differ from to1 or it divides by zero.
float ZombieHouseHealth::Remap(float value, float from1, float to1, float from2, float to2) {
    return (value - from1) / (to1 - from1) * (to2 - from2) + from2;
}

void ZombieHouseHealth::OnCreate() {
    ShowLabel();
}

void ZombieHouseHealth::PeopleHouse() {
    // The look shows the count before this person: the filling person leaves it one step short.
    float x = houseCapacity == 0
                  ? 0.0f
                  : static_cast<float>(peopleCount) / static_cast<float>(houseCapacity);
    if (houseMaterial)
        houseMaterial->SetFloat(0, kTexLerp, FillFraction(peopleCount, houseCapacity));
    // The range is reversed: 3 people of 10 give x = 0.3 and a weight of 70.
    if (engine::SkinnedMesh* mesh = HouseSkinnedMeshRenderer())
        mesh->SetBlendShapeWeight(0, Remap(x, 0.0f, 1.0f, 100.0f, 0.0f));

    if (!IsPeopleArea()) return;
    // A zombie house is won back, not unlocked: its turret stays as it was.
    PlaySound(GetWorld(), SoundKind::Conversion, GetTransform().Position());
    HouseManager* houses = HouseManager::Instance();
    if (!houses) return;
    houses->PeopleHouseList.emplace_back(this);
    auto& zombies = houses->ZombieHouseList;
    if (auto it = std::find(zombies.begin(), zombies.end(), this); it != zombies.end())
        zombies.erase(it);
    // Tested after the removal, so that the house just converted no longer counts.
    if (zombies.empty()) {
        if (UIManager* flow = UIManager::Instance()) flow->GameComplete();
    }
}

}  // namespace game
