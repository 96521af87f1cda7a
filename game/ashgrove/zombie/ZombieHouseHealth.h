#pragma once
// A house on the zombies' side: each person delivered blends its look towards the people's,
// and when it is full it changes sides; converting the last zombie house wins the level.
// It keeps nothing between runs.

#include "engine/core/Ref.h"
#include "game/ashgrove/defense/AreaHealth.h"

namespace engine {
class MeshRenderer;
class SkinnedMesh;
}  // namespace engine

namespace game {

class ZombieHouseHealth : public AreaHealth {
  public:
    // Material float blending the looks: 0 zombie, 1 people.
    static constexpr const char* kTexLerp = "_TexLerp";

    // Its own first material carries "_TexLerp".
    engine::Ref<engine::MeshRenderer> houseMaterial;
    // Blend shape 0: weight 100 is the zombie look, 0 the people look.
    engine::Ref<engine::SkinnedMesh> houseSkinnedMeshRenderer;

    // Found on the house's object or among its children when left empty, then kept.
    engine::SkinnedMesh* HouseSkinnedMeshRenderer();

    static float Remap(float value, float from1, float to1, float from2, float to2);

    // Shows the authored count; nothing is loaded.
    void OnCreate() override;
    void PeopleHouse() override;

  private:
    engine::Ref<engine::SkinnedMesh> _foundMesh;
};

}  // namespace game
