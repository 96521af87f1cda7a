#pragma once
// Registers the view layer's components and the material asset with their fields.

namespace engine {
void RegisterViewTypes();
}
