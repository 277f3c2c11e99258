// Design data: the first byte picks one catalogue file, the rest replaces it; the others are the
// shipped ones. Any content gives a loaded catalogue or a list of errors, never a crash, and a
// loaded catalogue holds only values within the checked ranges.
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>

#include "FuzzSupport.h"
#include "economy/GameResources.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzSupport::Setup();
    if (size < 1) return 0;
    static const char* FILES[] = {GameResources::UNITS_FILE,
                                  GameResources::CARDS_FILE,
                                  GameResources::WORKSHOP_UPGRADES_FILE,
                                  GameResources::WORKSHOP_GROUPS_FILE,
                                  GameResources::POTION_UPGRADES_FILE,
                                  GameResources::EVENTS_FILE,
                                  GameResources::EPISODES_FILE,
                                  GameResources::DUNGEON_FILE,
                                  GameResources::DAILY_TASKS_FILE,
                                  GameResources::UI_FILE};
    const std::string replaced = FILES[data[0] % (sizeof(FILES) / sizeof(FILES[0]))];
    const std::string text = FuzzSupport::Text(data + 1, size - 1);
    GameResources resources;
    static std::map<std::string, std::optional<std::string>> shipped;
    auto read = [&](const std::string& file) -> std::optional<std::string> {
        if (file == replaced) return text;
        auto it = shipped.find(file);
        if (it != shipped.end()) return it->second;
        std::ifstream in(std::string(VELMORA_SOURCE_DATA_DIR) + "/" + file, std::ios::binary);
        std::optional<std::string> content;
        if (in) {
            std::stringstream buffer;
            buffer << in.rdbuf();
            content = buffer.str();
        }
        return shipped[file] = content;
    };
    if (!resources.Load(read, "fuzz").Ok) return 0;
    for (const UnitData& u : resources.UnitDatas())
        if (!(u.Radius > 0.0f && u.Radius <= 5.0f) || !(u.BaseHealth > 0.0f) || !std::isfinite(u.MoveSpeed))
            std::abort();
    for (const DungeonEventData& d : resources.DungeonEventDatas())
        if (d.EnemyCount < 1 || d.EnemyCount > GameResources::MAX_STAGE_ENEMIES) std::abort();
    return 0;
}
