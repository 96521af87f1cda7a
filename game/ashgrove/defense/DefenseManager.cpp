/*
 * Matches saved records to turrets by list position at creation, and rewrites the whole record
 * list on saving.
 */
#include "game/ashgrove/defense/DefenseManager.h"

#include <algorithm>

#include "game/ashgrove/defense/DefenseBase.h"
#include "game/ashgrove/manager/DataManager.h"

namespace game {

void DefenseManager::OnCreate() {
    DataManager* data = DataManager::Instance();
    if (!data) return;
    const auto& saved = data->GameDataClass.DefenseDataList;
    for (auto& turret : DefenseBaseList) {
        if (!turret) continue;
        // The search returns the first match, so a turret listed twice takes the record of its
        // first position both times.
        auto first = std::find(DefenseBaseList.begin(), DefenseBaseList.end(), turret);
        auto p = static_cast<std::size_t>(first - DefenseBaseList.begin());
        if (p < saved.size() && saved[p]) turret->SetData(saved[p]);
    }
}

void DefenseManager::Save() {
    DataManager* data = DataManager::Instance();
    if (!data || DefenseBaseList.empty()) return;
    std::vector<std::shared_ptr<DefenseData>> records;
    records.reserve(DefenseBaseList.size());
    // An empty slot still gets a default record; leaving it out would shift every later turret
    // onto its neighbour's record.
    for (auto& turret : DefenseBaseList)
        records.push_back(turret ? turret->defenseData : std::make_shared<DefenseData>());
    data->GameDataClass.DefenseDataList = std::move(records);
    data->Save();
}

}  // namespace game
