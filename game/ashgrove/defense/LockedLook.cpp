/*
 * Gives the house, tower and car turrets their greyed-out look and takes it away again. At
 * creation each variant passes its own slot table to PaintLocked, which stores the model's colours
 * in that turret's originColor before painting. UnlockArea later fades the model back to those
 * stored colours, so creation has to come first.
 */
#include "game/ashgrove/defense/LockedLook.h"

#include <array>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/view/Renderers.h"
#include "engine/view/ViewTweens.h"
#include "game/ashgrove/defense/CarDefense.h"
#include "game/ashgrove/defense/HouseDefense.h"
#include "game/ashgrove/defense/TowerDefense.h"

namespace game {

namespace {
constexpr float kUnlockSeconds = 0.3f;

// The position in a table is the material index: a house has materials 0 and 1 dark, 2 and 3
// middle, and 4 light. Reordering a model's materials means reordering its table.
constexpr std::array kHouseSlots{Shade::Dark, Shade::Dark, Shade::Middle, Shade::Middle,
                                 Shade::Light};
constexpr std::array kTowerSlots{Shade::Dark, Shade::Dark, Shade::Middle, Shade::Middle};
constexpr std::array kCarSlots{Shade::Middle, Shade::Light, Shade::Light,
                               Shade::Dark,   Shade::Light, Shade::Dark};

// Returns null after logging when the turret has no model; both callers then leave the turret as
// it is.
engine::MeshRenderer* Model(DefenseBase& turret) {
    engine::MeshRenderer* model = turret.ModelRenderer();
    if (!model) {
        engine::Log::Error("turret on '" + turret.Object().PathInScene() +
                           "': no model renderer; it keeps no locked look");
    }
    return model;
}
}  // namespace

void PaintLocked(DefenseBase& turret, std::span<const Shade> slots,
                 std::vector<engine::Color32>& originColor) {
    engine::MeshRenderer* model = Model(turret);
    if (!model) return;
    // The colours must be read before the loop below paints, or the greys would be remembered
    // instead. They are appended, so originColor has to be empty on entry and PaintLocked called
    // once per turret.
    for (std::size_t i = 0; i < model->MaterialCount(); ++i)
        originColor.push_back(engine::math::ToColor32(model->GetColor(i)));
    for (std::size_t slot = 0; slot < slots.size(); ++slot) {
        engine::Color32 grey = slots[slot] == Shade::Dark     ? turret.darkColor
                               : slots[slot] == Shade::Middle ? turret.middleColor
                                                              : turret.lightColor;
        model->SetColor(slot, engine::math::ToColor(grey));
    }
}

void FadeToOrigin(DefenseBase& turret, const std::vector<engine::Color32>& originColor) {
    engine::MeshRenderer* model = Model(turret);
    if (!model) return;
    // Stops at the shorter of the two lists, so an originColor left empty starts no fade.
    for (std::size_t i = 0; i < model->MaterialCount() && i < originColor.size(); ++i)
        engine::TweenMaterialColor(*model, i, engine::math::ToColor(originColor[i]),
                                   kUnlockSeconds);
}

void HouseDefense::OnCreate() {
    PaintLocked(*this, kHouseSlots, originColor);
}
void HouseDefense::UnlockArea() {
    FadeToOrigin(*this, originColor);
}

void TowerDefense::OnCreate() {
    PaintLocked(*this, kTowerSlots, originColor);
}
void TowerDefense::UnlockArea() {
    FadeToOrigin(*this, originColor);
}

void CarDefense::OnCreate() {
    PaintLocked(*this, kCarSlots, originColor);
}
void CarDefense::UnlockArea() {
    FadeToOrigin(*this, originColor);
}

}  // namespace game
