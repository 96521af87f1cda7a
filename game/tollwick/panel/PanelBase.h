#pragma once
// Base of the screen panels: opening one shows its object, then lets the panel play its entrance.

#include "engine/core/Component.h"
#include "game/tollwick/IUserInterface.h"

namespace game {

class PanelBase : public engine::Component, public IUserInterface {
  public:
    void PanelTrigger() final;
    virtual void OpenPanel() = 0;
};

}  // namespace game
