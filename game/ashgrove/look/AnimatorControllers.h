#pragma once
// The game's animator tables, which scene files name in an Animator's "controller": the
// player's "Character", an agent's "Agent" (a zombie's or a person's model) and a turret's
// "Shooter", with the parameters the game's components set on them.

namespace game {

void RegisterAnimatorControllers();

}  // namespace game
