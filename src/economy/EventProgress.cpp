#include "economy/EventProgress.h"

std::int32_t EventProgress::BestStage(EventTypeEnum type) const {
    const std::vector<std::int32_t>& stages = HighestStages(type);
    const std::int32_t tier = HighestTier(type);
    if (tier < 1 || static_cast<size_t>(tier) > stages.size()) return 0;
    return stages[static_cast<size_t>(tier - 1)];
}
