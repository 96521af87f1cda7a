#include "game/ashgrove/defense/DefenseHealth.h"

#include "game/ashgrove/defense/DefenseBase.h"

namespace game {

void DefenseHealth::PeopleHouse() {
    if (!IsPeopleArea()) return;
    if (DefenseBase* turret = DefenseArea()) {
        turret->SetRadius(kRadius);
        turret->UnlockArea();
    }
    HideZoneMarker();
}

}  // namespace game
