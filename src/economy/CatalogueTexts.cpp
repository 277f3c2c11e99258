#include "economy/CatalogueTexts.h"

#include "economy/CardData.h"
#include "economy/EventData.h"
#include "economy/GameResources.h"
#include "economy/PotionUnitUpgradeData.h"
#include "economy/WorkshopUpgradeData.h"
#include "economy/WorkshopUpgradeGroupData.h"
#include "platform/text/Texts.h"

namespace {
std::string Key(const char* kind, const std::string& id, const char* field) {
    return std::string("data.") + kind + "." + id + "." + field;
}
std::string CardKey(const CardData& d, const char* field) {
    return Key("card", CardEnumName(d.Card), field);
}
std::string WorkshopKey(const WorkshopUpgradeData& d, const char* field) {
    return Key("workshop", WorkshopUpgradeName(d.WorkshopUpgrade), field);
}
std::string GroupKey(const WorkshopUpgradeGroupData& d) {
    return Key("group", d.Title, "title");
}
std::string PotionKey(const PotionUnitUpgradeData& d, const char* field) {
    return Key("potion", PotionUpgradeName(d.Upgrade), field);
}
std::string EventKey(const EventData& d) {
    return Key("event", EventTypeEnumName(d.EventType), "title");
}
}  // namespace

std::string CatalogueTexts::Title(const CardData& d) {
    return Texts::GetOr(CardKey(d, "title"), d.Title);
}
std::string CatalogueTexts::Description(const CardData& d) {
    return Texts::GetOr(CardKey(d, "description"), d.Description);
}
std::string CatalogueTexts::Title(const WorkshopUpgradeData& d) {
    return Texts::GetOr(WorkshopKey(d, "title"), d.Title);
}
std::string CatalogueTexts::Description(const WorkshopUpgradeData& d) {
    return Texts::GetOr(WorkshopKey(d, "description"), d.Description);
}
std::string CatalogueTexts::Title(const WorkshopUpgradeGroupData& d) {
    return Texts::GetOr(GroupKey(d), d.Title);
}
std::string CatalogueTexts::Title(const PotionUnitUpgradeData& d) {
    return Texts::GetOr(PotionKey(d, "title"), d.Title);
}
std::string CatalogueTexts::Description(const PotionUnitUpgradeData& d) {
    return Texts::GetOr(PotionKey(d, "description"), d.Description);
}
std::string CatalogueTexts::Title(const EventData& d) {
    return Texts::GetOr(EventKey(d), d.Title);
}

std::vector<std::pair<std::string, std::string>> CatalogueTexts::Keys(const GameResources& resources) {
    std::vector<std::pair<std::string, std::string>> keys;
    for (const CardData& d : resources.CardDatas()) {
        keys.emplace_back(CardKey(d, "title"), d.Title);
        keys.emplace_back(CardKey(d, "description"), d.Description);
    }
    for (const WorkshopUpgradeData& d : resources.WorkshopUpgradeDatas()) {
        keys.emplace_back(WorkshopKey(d, "title"), d.Title);
        keys.emplace_back(WorkshopKey(d, "description"), d.Description);
    }
    for (const WorkshopUpgradeGroupData& d : resources.WorkshopUpgradeGroups())
        keys.emplace_back(GroupKey(d), d.Title);
    for (const PotionUnitUpgradeData& d : resources.PotionUnitUpgradeDatas()) {
        keys.emplace_back(PotionKey(d, "title"), d.Title);
        keys.emplace_back(PotionKey(d, "description"), d.Description);
    }
    for (const EventData& d : resources.EventDatas()) keys.emplace_back(EventKey(d), d.Title);
    return keys;
}
