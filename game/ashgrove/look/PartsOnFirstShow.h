#pragma once
// Makes its object's children from a template the first time the object shows, so that a look
// most copies never show (a pooled agent's person form) costs no objects until one does. It
// comes before the components that look for those children (a pose rig) on its object.

#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"

namespace game {

class PartsOnFirstShow : public engine::Component {
  public:
    // Its root's children are copied, in order and with their local poses, under this object.
    engine::TemplateRef parts;

    void OnCreate() override;
};

}  // namespace game
