/*
 * Folds a world into one 64-bit number by feeding a digest in a fixed order: object positions
 * scene by scene, then values of chosen active components, the bullet count and last the save
 * entries. All parts share one digest, so adding, dropping or moving an Add changes the result
 * even for a game that did not change.
 */
#include "game/ashgrove/StateHash.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/core/Digest.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/services/Services.h"
#include "engine/ui/UiRect.h"
#include "game/ashgrove/bullet/Bullet.h"
#include "game/ashgrove/defense/AreaHealth.h"
#include "game/ashgrove/npc/AgentController.h"
#include "game/ashgrove/zombie/ZombieSpawnManager.h"
#include "game/tollwick/manager/UIManager.h"

namespace game {

namespace {

void AddObject(const engine::SceneObject& object, engine::Digest& digest) {
    // Returning here skips the whole subtree, so nothing below an inactive object or a canvas
    // element is counted, not even a child without a UiRect.
    if (!object.ActiveInTree() || object.GetComponent<engine::UiRect>()) return;
    digest.AddPosition(object.GetTransform().Position());
    for (const auto& child : object.Children()) AddObject(*child, digest);
}

void AddSave(engine::SaveStore& save, engine::Digest& digest) {
    auto entries = save.Entries();
    // Key order makes the result independent of the order in which the store lists its entries.
    std::sort(entries.begin(), entries.end(),
              [](const auto& a, const auto& b) { return a.key < b.key; });
    digest.Add(static_cast<std::uint64_t>(entries.size()));
    for (const auto& entry : entries) {
        digest.Add(entry.key);
        digest.Add(static_cast<std::int32_t>(entry.type));
        switch (entry.type) {
            case engine::SaveType::Int:
                digest.Add(save.GetInt(entry.key));
                break;
            case engine::SaveType::Float: {
                const float value = save.GetFloat(entry.key);
                std::uint32_t bits = 0;
                // The float goes in as its bit pattern, so values that differ only in the last bit
                // count as different, and so do 0.0 and -0.0.
                std::memcpy(&bits, &value, sizeof bits);
                digest.Add(static_cast<std::uint64_t>(bits));
                break;
            }
            case engine::SaveType::Bool:
                digest.Add(save.GetBool(entry.key));
                break;
            case engine::SaveType::Record:
                digest.Add(entry.value);
                break;
        }
    }
}

}  // namespace

std::uint64_t StateHash(const engine::World& world) {
    engine::Digest digest;
    for (const auto& scene : world.Scenes())
        for (const auto& root : scene->Roots()) AddObject(*root, digest);

    std::int64_t bullets = 0;
    world.ForEachActiveComponent([&](engine::Component& c) {
        // The first cast that matches wins, so a component adds the values of one branch, and a
        // component of another type adds nothing.
        if (auto* agent = dynamic_cast<AgentController*>(&c)) {
            digest.Add(static_cast<std::int32_t>(agent->AgentType()));
            digest.Add(agent->Health());
        } else if (auto* area = dynamic_cast<AreaHealth*>(&c)) {
            digest.Add(area->PeopleCount());
            digest.Add(area->HouseCapacity());
        } else if (auto* bullet = dynamic_cast<Bullet*>(&c)) {
            ++bullets;
            digest.Add(bullet->Damage());
        } else if (auto* spawner = dynamic_cast<ZombieSpawnManager*>(&c)) {
            digest.Add(spawner->ZombieWaveLevel());
            digest.Add(spawner->SpawnZombieCount());
        } else if (auto* ui = dynamic_cast<UIManager*>(&c)) {
            digest.Add(static_cast<std::int32_t>(ui->gameState));
        }
    });
    digest.Add(bullets);
    // A world without the services system ends its digest at the bullet count.
    if (auto* services = world.GetSystem<engine::Services>()) AddSave(services->Save(), digest);
    return digest.Value();
}

}  // namespace game
