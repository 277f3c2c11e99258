#pragma once
// Writes what the simulator played: the per-level CSV (header line, one row per level, the same
// bytes for the same runs) and the text summary of the runs.

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

#include "sim/SimLevelRecord.h"
#include "sim/SimRunRecord.h"

class SimReport {
public:
    static constexpr const char* CSV_HEADER =
        "run,episode,level,outcome,simulated_seconds,gold,crowns_earned,army_size,enemies,kills,losses,"
        "end_advert_double";

    static void WriteCsv(std::ostream& out, const std::vector<SimLevelRecord>& levels);
    /// `strategy` and `seed` head the summary; `wallSeconds` (negative: not measured) adds the speed.
    static void WriteSummary(std::ostream& out, const std::vector<SimRunRecord>& runs,
                             const std::string& strategy, unsigned long long seed, double wallSeconds);
    /// An amount as a plain number with up to ten significant digits ("1234.5", "2.5e+21").
    /// Per carried profile, the runs each episode took and the kinds fielded by the end of episode 1;
    /// over all runs that fielded the five kinds, the smallest share of the army's damage one of them had.
    static void WriteEpisodes(std::ostream& out, const std::vector<SimRunRecord>& runs);
    static std::string Number(const BigAmount& amount);
    static std::string Number(double value, int decimals);

private:
    /// The event runs of the profile in runs [begin, end): the tier and level each reached.
    static void WriteEventRuns(std::ostream& out, const std::vector<SimRunRecord>& runs, size_t begin,
                               size_t end);
};
