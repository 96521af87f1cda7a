#pragma once
// Registers the user-interface components with their fields.

namespace engine {
void RegisterUiTypes();
}
