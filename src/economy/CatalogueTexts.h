#pragma once
// The design data's player-visible texts (card, workshop, potion and event titles and descriptions)
// in the language in use. The records hold the English; another language's table holds each under
// "data.<kind>.<id>.<field>" ("data.card.Power.title"), and a text it lacks shows in English.

#include <string>
#include <utility>
#include <vector>

struct CardData;
struct EventData;
struct PotionUnitUpgradeData;
struct WorkshopUpgradeData;
struct WorkshopUpgradeGroupData;
class GameResources;

class CatalogueTexts {
public:
    static std::string Title(const CardData& data);
    static std::string Description(const CardData& data);
    static std::string Title(const WorkshopUpgradeData& data);
    static std::string Description(const WorkshopUpgradeData& data);
    /// Groups have no id of their own: their English title is the key ("data.group.Attack Basics.title").
    static std::string Title(const WorkshopUpgradeGroupData& data);
    static std::string Title(const PotionUnitUpgradeData& data);
    static std::string Description(const PotionUnitUpgradeData& data);
    static std::string Title(const EventData& data);

    /// Every key of the catalogue with its English text, for the check of the other tables.
    static std::vector<std::pair<std::string, std::string>> Keys(const GameResources& resources);
};
