/*
 * Gives the booster types the names and fields that content files use for them. The three kinds
 * register no fields of their own, since their captions and channels are fixed in code.
 */
#include "game/ashgrove/booster/BoosterTypes.h"

#include "engine/core/Fields.h"
#include "engine/ui/Graphics.h"
#include "engine/view/Particles.h"
#include "game/ashgrove/booster/Booster.h"
#include "game/ashgrove/booster/BulletPowerBooster.h"
#include "game/ashgrove/booster/FireRateBooster.h"
#include "game/ashgrove/booster/SpeedBooster.h"
#include "game/ashgrove/player/PlayerUpgrade.h"

namespace game {

void RegisterBoosterTypes() {
    engine::RegisterType<PlayerUpgrade>("PlayerUpgrade")
        .Field("upgradeParticle", &PlayerUpgrade::upgradeParticle);
    engine::RegisterType<BoosterData>("BoosterData");
    // Base names BoosterData as the parent, which is the type that the boosterData field of
    // Booster points to.
    engine::RegisterType<SpeedBooster>("SpeedBooster").Base<BoosterData>();
    engine::RegisterType<FireRateBooster>("FireRateBooster").Base<BoosterData>();
    engine::RegisterType<BulletPowerBooster>("BulletPowerBooster").Base<BoosterData>();
    engine::RegisterType<Booster>("Booster")
        .Field("boosterData", &Booster::boosterData)
        .Field("boosterTimer", &Booster::boosterTimer);
}

}  // namespace game
