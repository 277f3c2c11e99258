#include "live/EpisodeArt.h"

#include "economy/BigAmount.h"
#include "economy/EconomyController.h"
#include "economy/GameResources.h"
#include "economy/Methods.h"
#include "platform/ui/Image.h"

namespace EpisodeArt {

void Paint(Image* picture, const GameResources& resources, int episode) {
    if (!picture) return;
    if (resources.EpisodeDatas().empty() || episode < 1) return;
    const auto& records = resources.EpisodeDatas();
    picture->SetColor(records[static_cast<size_t>(episode - 1) % records.size()].EnemyColor);
}

std::string CrownMultiplierText(const EconomyController* economy, int episode) {
    const BigAmount multiplier = economy ? economy->GetEpisodeCrownMultiplier(episode) : BigAmount(1);
    return "<sprite=0> x " + Methods::NotateFloat(multiplier, 2);
}

}  // namespace EpisodeArt
