#pragma once
// Reads back how the labels of a screen are laid out, as they would be drawn, and finds what a
// player would see as broken: labels that overlap each other, labels larger than their box or
// reaching past the window, words split between lines, and labels that do not grow with the
// player's text scale. Works on the UI tree alone (no frame is drawn); texts are measured with
// the renderer's real font, so the result is the one the screen shows.

#include <string>
#include <vector>

#include "platform/math/Rect.h"

class GameObject;
class Renderer;
class Text;

/// One visible label as laid out.
struct AuditedLabel {
    std::string Path;       ///< names from the audited root down, "[n]" on repeated paths
    std::string Text;       ///< as a player reads it
    Rect Box;               ///< the label's rect, window pixels (top-left origin)
    Rect Ink;               ///< what the laid-out text covers, window pixels, before any clipping
    Rect Visible;           ///< the ink inside the clipping masks above the label
    float FontSize = 0.0f;  ///< used size in window pixels (after best fit and text scale)
    float LineHeight = 0.0f;
    int Lines = 0;
    int BrokenWords = 0;
    /// An amount label (one line, shrinking down to the amount size) already smaller than asked.
    bool FillsAmountBox = false;
};

struct LayoutProblem {
    enum class Kind { Overlap, OutsideBox, OffScreen, BrokenWord, NotScaled };
    Kind Type = Kind::Overlap;
    std::string Path;
    std::string Other;  ///< the second label of an overlap
    std::string Detail;
};

class LayoutAudit {
public:
    /// The visible labels under each root (active, not transparent, not scaled to nothing, not
    /// clipped away), measured with `measure`. Labels under an object named in `skip` are left out
    /// (layers that follow the world, such as health labels).
    static std::vector<AuditedLabel> Collect(const std::vector<GameObject*>& roots, Renderer& measure,
                                             const std::vector<std::string>& skip = {});

    /// Overlaps between labels, labels larger than their box, labels reaching past `window`
    /// (window pixels) and words split between lines.
    static std::vector<LayoutProblem> Check(const std::vector<AuditedLabel>& labels, const Rect& window);

    /// Labels (matched by path) whose size at text scale `scale` (1.25 for 125 %) has not taken at
    /// least 40 % of the asked growth over their size at 100 % (x1.2 at 150 %). Amounts that already
    /// fill their box at 100 % are left to it: however long they get, they shrink to fit.
    static std::vector<LayoutProblem> CheckGrowth(const std::vector<AuditedLabel>& atBase,
                                                  const std::vector<AuditedLabel>& atScale, float scale);

    static const char* KindName(LayoutProblem::Kind kind);
    /// One line per problem, for a test's failure message.
    static std::string Describe(const std::vector<LayoutProblem>& problems);
};
