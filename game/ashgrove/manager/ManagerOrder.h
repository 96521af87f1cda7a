#pragma once
// The order a level file must keep among its managers: one that reads another in its creation
// step comes after it, since creation steps run in file order.

#include <string>

namespace engine {
class Scene;
}

namespace game {

// What is out of order in a built scene, naming both objects; empty when nothing is. A defense
// registry placed before the data manager finds no saved record and restores no turret.
std::string ManagerOrderProblem(const engine::Scene& scene);

}  // namespace game
