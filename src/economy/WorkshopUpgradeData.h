#pragma once
// Design data of one permanent workshop upgrade: texts, value curve, optional own price curve
// and the highest level.

#include <string>

#include "economy/PolynomialData.h"
#include "economy/WorkshopUpgrade.h"

struct WorkshopUpgradeData {
    ::WorkshopUpgrade WorkshopUpgrade = ::WorkshopUpgrade::Power;
    /// Price from CostPolynomailData instead of the shared workshop price curve.
    bool IsOverrideCost = false;
    std::string Title;
    std::string Description;
    /// Shown value; "(v)" is replaced by the value.
    std::string ValueFormat;
    /// The price curve when IsOverrideCost is set ("Polynomail" is the field's established spelling).
    PolynomialData CostPolynomailData;
    PolynomialData ValuePolynomialData;
    int MaxLevel = 25;
};
