#pragma once
// Owner of the saved defense record: loads it at creation and writes it back on request.

#include "game/ashgrove/data/GameData.h"
#include "game/tollwick/base/MonoSingleton.h"

namespace game {

class DataManager : public MonoSingleton<DataManager> {
  public:
    GameData GameDataClass;

    // Writes GameDataClass under "Main".
    void Save();

    void OnCreate() override;

  private:
    void Load();
};

}  // namespace game
