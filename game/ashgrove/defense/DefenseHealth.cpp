/*
 * When the area fills, plays the unlock sound, gives the turret its radius before switching it on,
 * and hides the zone marker last.
 */
#include "game/ashgrove/defense/DefenseHealth.h"

#include "game/ashgrove/defense/DefenseBase.h"
#include "game/tollwick/sound/GameSound.h"

namespace game {

void DefenseHealth::PeopleHouse() {
    if (!IsPeopleArea()) return;
    PlaySound(GetWorld(), SoundKind::AreaUnlocked, GetTransform().Position());
    if (DefenseBase* turret = DefenseArea()) {
        turret->SetRadius(kRadius);
        turret->UnlockArea();
    }
    HideZoneMarker();
}

}  // namespace game
