#pragma once
// The statistics page, opened from the battle page: a plot of the level each of the last runs
// reached, and a row per run with its episode, level, crowns, the kinds fielded and each kind's share
// of the damage, newest first. Reads the run history; changes nothing.

#include <vector>

#include "economy/RunHistory.h"
#include "gameui/Popup.h"
#include "platform/pool/Prefab.h"
#include "shell/MenuContext.h"

class Image;
class Text;

class RunStatisticsPopup : public Popup {
public:
    explicit RunStatisticsPopup(const MenuContext& context) : _context(context) {}

    /// Runs listed below the plot (the plot shows every stored run).
    static constexpr int LISTED_RUNS = 6;
    static Prefab Template(const MenuContext& context);

    void Init(Action onComplete) override;
    void OnCloseClicked();

    /// The plot's bars, oldest first, and the run rows, newest first (for tests).
    std::vector<Image*> Bars;
    std::vector<Text*> Rows;
    Text* EmptyText = nullptr;

    /// "Warrior 62% · Archer 38%": the kinds of a run with their damage shares.
    std::string KindsLine(const RunRecord& run) const;
    /// The crowns a run paid in the end, marked when the end screen doubled them.
    static std::string PaidText(const RunRecord& run);

private:
    MenuContext _context;
};
