#include "economy/WorkshopProgress.h"

#include <algorithm>

bool WorkshopProgress::IsGroupUnlocked(const std::string& title) const {
    return std::find(UnlockedWorkshopGroups.begin(), UnlockedWorkshopGroups.end(), title) !=
           UnlockedWorkshopGroups.end();
}

bool WorkshopProgress::UnlockGroup(const std::string& title, const std::vector<std::string>& upgrades) {
    if (IsGroupUnlocked(title)) return false;
    UnlockedWorkshopGroups.push_back(title);
    for (const std::string& upgrade : upgrades)
        if (!WorkshopLevelDictionary.Contains(upgrade)) WorkshopLevelDictionary.Set(upgrade, 0);
    return true;
}
