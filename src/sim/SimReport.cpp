#include "sim/SimReport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "sim/SimPurchase.h"

std::string SimReport::Number(const BigAmount& amount) {
    char buf[64];
    // Large amounts would lose readability in plain notation, and very small ones would vanish in
    // two decimals. A mantissa of 2.5 with exponent 21 prints as 2.500000e+21.
    if (amount.Exponent() >= 12 || amount.Exponent() < -2) {
        // Mantissa and exponent as the amount holds them, so even huge amounts print.
        std::snprintf(buf, sizeof buf, "%.6fe%+lld", amount.Mantissa(),
                      static_cast<long long>(amount.Exponent()));
        return buf;
    }
    // Whole amounts print whole; others keep two decimals, trailing zeros dropped.
    std::snprintf(buf, sizeof buf, "%.2f", amount.ToDouble());
    // The text has a decimal point here, so stripping zeros stops there at the latest: "100.00"
    // becomes "100." and then "100", while "12.50" becomes "12.5".
    std::string text = buf;
    while (!text.empty() && text.back() == '0') text.pop_back();
    if (!text.empty() && text.back() == '.') text.pop_back();
    // A tiny negative amount rounds to "-0.00", which is stripped to "-0"; it prints as a plain
    // zero.
    return text == "-0" ? "0" : text;
}

// Trailing zeros stay, so a column keeps the same number of decimals in each row.
std::string SimReport::Number(double value, int decimals) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
    return buf;
}

// The fields must follow the column order of CSV_HEADER. They are numbers and two fixed words
// without commas, so no quoting is needed.
void SimReport::WriteCsv(std::ostream& out, const std::vector<SimLevelRecord>& levels) {
    out << CSV_HEADER << "\n";
    for (const SimLevelRecord& r : levels)
        out << r.Run << ',' << r.Episode << ',' << r.Level << ',' << (r.Cleared ? "cleared" : "failed") << ','
            << Number(r.Seconds, 2) << ',' << Number(r.Gold) << ',' << Number(r.Crowns) << ',' << r.ArmySize
            << ',' << r.Enemies << ',' << r.Kills << ',' << r.Losses << ',' << (r.EndAdvertDoubled ? 1 : 0)
            << "\n";
}

void SimReport::WriteSummary(std::ostream& out, const std::vector<SimRunRecord>& runs,
                             const std::string& strategy, unsigned long long seed, double wallSeconds) {
    out << "velmora-sim: " << runs.size() << " run(s), strategy " << strategy << ", seed " << seed << "\n";
    out << "run  seq  episode  reached  result     crowns        seconds  units/power/health/speed/kinds  "
           "workshop\n";
    double seconds = 0;
    double levelSum = 0;
    int firstCompletion = 0;
    int stalled = 0;
    int offered = 0;
    int doubled = 0;
    for (const SimRunRecord& r : runs) {
        char line[256];
        const char* result =
            r.EpisodeCompleted ? "completed" : (r.Stalled ? "stalled" : (r.Stopped ? "stopped" : "failed"));
        std::snprintf(line, sizeof line, "%3d  %3d  %7d  %7d  %-9s  %-12s  %7.1f  %d/%d/%d/%d/%d", r.Run,
                      r.Sequence, r.Episode, r.LevelReached, result, Number(r.Crowns).c_str(), r.Seconds,
                      r.Purchases[static_cast<int>(SimPurchase::Path::ExtraUnit)],
                      r.Purchases[static_cast<int>(SimPurchase::Path::Power)],
                      r.Purchases[static_cast<int>(SimPurchase::Path::Health)],
                      r.Purchases[static_cast<int>(SimPurchase::Path::AttackSpeed)],
                      r.Purchases[static_cast<int>(SimPurchase::Path::NewKind)]);
        out << line;
        if (r.WorkshopLevels || r.WorkshopGroups)
            out << "  " << r.WorkshopLevels << " level(s), " << r.WorkshopGroups << " group(s)";
        if (r.CardsDrawn || r.CardSlots)
            out << "  " << r.CardsDrawn << " card(s), " << r.CardSlots << " slot(s)";
        if (r.PotionLevels) out << "  " << r.PotionLevels << " potion level(s)";
        if (r.SpeedAdverts) out << "  " << r.SpeedAdverts << " speed advert(s)";
        if (r.EndAdvertDoubled)
            out << "  doubled by advert";
        else if (r.EndAdvertOffered)
            out << "  advert not rewarded";
        if (r.EventLevel > 0)
            out << "  event level " << r.EventLevel << ", " << Number(r.Potions) << " potion(s), " << r.Gems
                << " gem(s)";
        out << "  damage%";
        for (int kind = 0; kind < r.KindCount(); ++kind)
            out << (kind ? "/" : " ")
                << (r.Fielded[static_cast<size_t>(kind)] ? Number(100.0 * r.DamageShare(kind), 0)
                                                         : std::string("-"));
        out << "\n";
        seconds += r.Seconds;
        levelSum += r.LevelReached;
        if (r.EpisodeCompleted && !firstCompletion) firstCompletion = r.Run;
        if (r.Stalled) ++stalled;
        if (r.EndAdvertOffered) ++offered;
        if (r.EndAdvertDoubled) ++doubled;
    }
    if (runs.empty()) return;
    out << "mean level reached: " << Number(levelSum / static_cast<double>(runs.size()), 2) << "\n";
    out << "first run reached level " << runs.front().LevelReached << " of episode " << runs.front().Episode
        << "\n";
    if (firstCompletion)
        out << "episode first completed in run " << firstCompletion << "\n";
    else
        out << "episode not completed\n";
    if (stalled) out << stalled << " run(s) stopped at the per-level time limit\n";
    if (offered)
        out << "end adverts: offered after " << offered << " run(s), double paid after " << doubled << "\n";
    WriteEpisodes(out, runs);
    out << "simulated seconds: " << Number(seconds, 1) << "\n";
    if (wallSeconds >= 0) {
        out << "wall seconds: " << Number(wallSeconds, 2) << "\n";
        // The rate is taken on the runs that played all thirty levels of episode 1, the long carried
        // runs a balance sweep is made of; short failed runs would flatter it.
        double fullSeconds = 0;
        double fullWall = 0;
        for (const SimRunRecord& r : runs) {
            if (r.EventTier > 0 || r.Episode != 1 || !r.EpisodeCompleted || !(r.WallSeconds > 0)) continue;
            fullSeconds += r.Seconds;
            fullWall += r.WallSeconds;
        }
        if (fullWall > 0 && wallSeconds > 0)
            out << "simulated seconds per wall second: " << Number(fullSeconds / fullWall, 1)
                << " (runs through episode 1's 30 levels; all runs " << Number(seconds / wallSeconds, 1)
                << ")\n";
        else if (wallSeconds > 0)
            out << "simulated seconds per wall second: " << Number(seconds / wallSeconds, 1)
                << " (all runs; none played through episode 1)\n";
    }
}

void SimReport::WriteEventRuns(std::ostream& out, const std::vector<SimRunRecord>& runs, size_t begin,
                               size_t end) {
    // The event runs of one profile as tier:level, a star on a won tier, after the episode the profile
    // was in when it played them.
    bool any = false;
    for (size_t k = begin; k < end; ++k) {
        const SimRunRecord& r = runs[k];
        // Only event runs carry a tier above zero; the default runs of the profile are passed
        // over.
        if (r.EventTier <= 0) continue;
        // The heading waits for the first event run, so a profile without one leaves no line, and
        // run and episode are those of that first event run.
        if (!any) {
            out << "profile " << r.Sequence << ": event runs from run " << r.Run << " (episode " << r.Episode
                << "), tier:level reached:";
            any = true;
        }
        out << " " << r.EventTier << ":" << r.EventLevel << (r.EpisodeCompleted ? "*" : "");
    }
    if (any) out << "\n";
}

void SimReport::WriteEpisodes(std::ostream& out, const std::vector<SimRunRecord>& runs) {
    // Per carried profile: the runs each episode took (counted from the first run played in it), the
    // kinds fielded by the end of episode 1, and the smallest damage share of an owned kind per run.
    for (size_t i = 0; i < runs.size();) {
        size_t j = i;
        while (j < runs.size() && runs[j].Sequence == runs[i].Sequence) ++j;
        if (j - i > 1) {
            out << "profile " << runs[i].Sequence << ": runs per episode";
            int episodeStart = runs[i].Run;
            std::vector<bool> kinds;
            int kindsByEpisodeOne = -1;
            // The first run whose army held two kinds, and the first that held three at once.
            int twoKindsIn = -1, threeKindsIn = -1;
            size_t lastDefault = j;
            for (size_t k = i; k < j; ++k) {
                const SimRunRecord& r = runs[k];
                if (r.EventTier > 0) continue;
                lastDefault = k;
                const auto held = std::count(r.Fielded.begin(), r.Fielded.end(), true);
                if (held >= 2 && twoKindsIn < 0) twoKindsIn = r.Run - runs[i].Run + 1;
                if (held >= 3 && threeKindsIn < 0) threeKindsIn = r.Run - runs[i].Run + 1;
                if (kinds.size() < r.Fielded.size()) kinds.resize(r.Fielded.size(), false);
                for (size_t kind = 0; kind < r.Fielded.size(); ++kind)
                    kinds[kind] = kinds[kind] || r.Fielded[kind];
                if (r.EpisodeCompleted) {
                    out << "  E" << r.Episode << ":" << (r.Run - episodeStart + 1);
                    episodeStart = r.Run + 1;
                    if (r.Episode == 1) {
                        kindsByEpisodeOne = 0;
                        for (bool owned : kinds) kindsByEpisodeOne += owned ? 1 : 0;
                    }
                }
            }
            if (lastDefault < j && !runs[lastDefault].EpisodeCompleted)
                out << "  E" << runs[lastDefault].Episode << ": not completed after "
                    << (runs[lastDefault].Run - episodeStart + 1);
            out << "\n";
            if (kindsByEpisodeOne >= 0)
                out << "profile " << runs[i].Sequence
                    << ": kinds fielded by the end of episode 1: " << kindsByEpisodeOne << "\n";
            auto runText = [](int run) {
                return run < 0 ? std::string("never") : "run " + std::to_string(run);
            };
            out << "profile " << runs[i].Sequence << ": an army of two kinds first in " << runText(twoKindsIn)
                << ", of three in " << runText(threeKindsIn) << "\n";
            WriteEventRuns(out, runs, i, j);
        }
        i = j;
    }
    // Runs that fielded all five kinds: the smallest share any of them had, on the median such run.
    std::vector<double> smallest;
    for (const SimRunRecord& r : runs) {
        bool all = true;
        double least = 1.0;
        for (int kind = 0; kind < r.KindCount(); ++kind) {
            all = all && r.Fielded[static_cast<size_t>(kind)];
            least = std::min(least, r.DamageShare(kind));
        }
        if (all) smallest.push_back(least);
    }
    if (!smallest.empty()) {
        std::sort(smallest.begin(), smallest.end());
        out << "runs with all five kinds: " << smallest.size() << ", smallest kind's damage share: median "
            << Number(100.0 * smallest[smallest.size() / 2], 1) << "%, lowest "
            << Number(100.0 * smallest.front(), 1) << "%\n";
    }
}
