#pragma once
// A screen panel that can be opened.

namespace game {

class IUserInterface {
  public:
    virtual ~IUserInterface() = default;
    virtual void PanelTrigger() = 0;
};

}  // namespace game
