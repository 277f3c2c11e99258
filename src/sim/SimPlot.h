#pragma once
// Draws a sequence of runs as an SVG picture: the level reached in each run (a line per carried
// profile, completed episodes marked) above the crowns each run earned (bars).

#include <ostream>
#include <string>
#include <vector>

#include "sim/SimRunRecord.h"

class SimPlot {
public:
    static constexpr int WIDTH = 900;
    static constexpr int HEIGHT = 620;

    static void WriteSvg(std::ostream& out, const std::vector<SimRunRecord>& runs, const std::string& title);
    /// One stacked bar per run: each player kind's share of the army's damage in that run.
    static void WriteDamageSvg(std::ostream& out, const std::vector<SimRunRecord>& runs,
                               const std::string& title);

private:
    static std::string Escape(const std::string& text);
};
