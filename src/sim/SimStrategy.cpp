/*
 * Makes a strategy from its name and lists the names on offer.
 */
#include "sim/SimStrategy.h"

#include "sim/SimBalancedStrategy.h"
#include "sim/SimGreedyStrategy.h"
#include "sim/SimNoneStrategy.h"
#include "sim/SimSinglePathStrategy.h"

// Names match exactly, including case. Nothing ties this chain to Names, so a new strategy must be
// added to both.
std::unique_ptr<SimStrategy> SimStrategy::Create(const std::string& name) {
    using Path = SimPurchase::Path;
    if (name == "greedy") return std::make_unique<SimGreedyStrategy>();
    if (name == "balanced") return std::make_unique<SimBalancedStrategy>();
    // These four share one class and differ only in the path and label they pass.
    if (name == "units") return std::make_unique<SimSinglePathStrategy>(Path::ExtraUnit, "units");
    if (name == "power") return std::make_unique<SimSinglePathStrategy>(Path::Power, "power");
    if (name == "health") return std::make_unique<SimSinglePathStrategy>(Path::Health, "health");
    if (name == "speed") return std::make_unique<SimSinglePathStrategy>(Path::AttackSpeed, "speed");
    if (name == "none") return std::make_unique<SimNoneStrategy>();
    return nullptr;
}

std::vector<std::string> SimStrategy::Names() {
    return {"greedy", "balanced", "units", "power", "health", "speed", "none"};
}
