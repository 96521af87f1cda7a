#pragma once
// Registers the agents' and waves' component types and fields for scene files.

namespace game {

void RegisterAgentTypes();

}  // namespace game
