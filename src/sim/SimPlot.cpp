#include "sim/SimPlot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "platform/text/MarkupText.h"
#include "sim/SimReport.h"

namespace {
// Pixel layout: margins, the height of one panel and the gap between two. In WriteSvg the lower
// panel ends at 60 + 220 + 70 + 220 = 570, which leaves 50 of HEIGHT for the run axis.
constexpr double LEFT = 80, RIGHT = 30, TOP = 60, PANEL = 220, GAP = 70;
// Line colours by profile. WriteSvg indexes them with a literal 6, so a change in their number
// must be made there too.
const char* const COLORS[] = {"#2b6cb0", "#c05621", "#2f855a", "#6b46c1", "#b83280", "#2c7a7b"};

// One decimal is enough for pixels and keeps the output short; snprintf cuts a longer text at the
// buffer's end.
std::string Fmt(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", v);
    return buf;
}

/// A round step for about `ticks` axis divisions of `range`.
double NiceStep(double range, int ticks) {
    if (range <= 0) return 1;
    const double raw = range / ticks;
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 5.0, 10.0})
        if (raw <= m * magnitude) return m * magnitude;
    return 10 * magnitude;
}

/// Shaded bands mark the runs played in one episode of one profile.
void WriteEpisodeBands(std::ostream& out, const std::vector<SimRunRecord>& runs, double slot) {
    for (int i = 0; i < static_cast<int>(runs.size());) {
        int j = i;
        while (j + 1 < static_cast<int>(runs.size()) && runs[j + 1].Sequence == runs[i].Sequence &&
               runs[j + 1].Episode == runs[i].Episode)
            ++j;
        const double x0 = LEFT + slot * i;
        const double x1 = LEFT + slot * (j + 1);
        out << "<rect x=\"" << Fmt(x0) << "\" y=\"" << TOP << "\" width=\"" << Fmt(x1 - x0) << "\" height=\""
            << PANEL << "\" fill=\"" << (runs[i].Episode % 2 ? "#f7fafc" : "#e6f0fb")
            << "\" stroke=\"none\"/>\n";
        out << "<text x=\"" << Fmt(x0 + 4) << "\" y=\"" << TOP + 14 << "\" fill=\"#718096\">"
            << (x1 - x0 >= 70 ? "episode " : "E") << runs[i].Episode << "</text>\n";
        i = j + 1;
    }
}

/// Panel 2, crowns per run, and the run axis under both panels.
void WriteCrownPanelAndAxis(std::ostream& out, const std::vector<SimRunRecord>& runs, double slot,
                            double levelBottom, double crownStep, double crownTop) {
    const double crownTopY = levelBottom + GAP;
    const double crownBottom = crownTopY + PANEL;
    auto xOf = [&](int i) { return LEFT + slot * (i + 0.5); };
    auto yCrown = [&](double c) { return crownBottom - PANEL * c / crownTop; };
    out << "<text x=\"" << LEFT << "\" y=\"" << crownTopY - 10
        << "\" font-weight=\"bold\">Crowns earned per run</text>\n";
    for (double c = 0; c <= crownTop + crownStep * 0.01; c += crownStep) {
        out << "<line x1=\"" << LEFT << "\" x2=\"" << SimPlot::WIDTH - RIGHT << "\" y1=\"" << Fmt(yCrown(c))
            << "\" y2=\"" << Fmt(yCrown(c)) << "\" stroke=\"#e2e8f0\"/>\n";
        out << "<text x=\"" << LEFT - 8 << "\" y=\"" << Fmt(yCrown(c) + 4) << "\" text-anchor=\"end\">"
            << MarkupText::Escape(SimReport::Number(BigAmount(c))) << "</text>\n";
    }
    for (int i = 0; i < static_cast<int>(runs.size()); ++i) {
        const double c = runs[i].Crowns.ToDouble();
        const double w = std::max(2.0, slot * 0.7);
        out << "<rect x=\"" << Fmt(xOf(i) - w / 2) << "\" y=\"" << Fmt(yCrown(c)) << "\" width=\"" << Fmt(w)
            << "\" height=\"" << Fmt(crownBottom - yCrown(c))
            << "\" fill=\"#d69e2e\" stroke=\"none\"><title>run " << runs[i].Run << ": "
            << MarkupText::Escape(SimReport::Number(runs[i].Crowns)) << " crowns</title></rect>\n";
    }

    // Run axis under both panels.
    const int n = std::max<int>(1, static_cast<int>(runs.size()));
    const int labelEvery = std::max(1, n / 20);
    for (int i = 0; i < static_cast<int>(runs.size()); i += labelEvery)
        out << "<text x=\"" << Fmt(xOf(i)) << "\" y=\"" << Fmt(crownBottom + 18)
            << "\" text-anchor=\"middle\">" << runs[i].Run << "</text>\n";
    out << "<text x=\"" << SimPlot::WIDTH / 2 << "\" y=\"" << Fmt(crownBottom + 40)
        << "\" text-anchor=\"middle\">run</text>\n";
    for (double y : {levelBottom, crownBottom})
        out << "<line x1=\"" << LEFT << "\" x2=\"" << SimPlot::WIDTH - RIGHT << "\" y1=\"" << Fmt(y)
            << "\" y2=\"" << Fmt(y) << "\" stroke=\"#4a5568\"/>\n";
}
}  // namespace

std::string SimPlot::Escape(const std::string& text) {
    return MarkupText::Escape(text);
}

void SimPlot::WriteSvg(std::ostream& out, const std::vector<SimRunRecord>& runs, const std::string& title) {
    const double plotWidth = WIDTH - LEFT - RIGHT;
    const int n = std::max<int>(1, static_cast<int>(runs.size()));
    const double slot = plotWidth / n;
    auto xOf = [&](int i) { return LEFT + slot * (i + 0.5); };

    int maxLevel = 30;
    double maxCrowns = 0;
    for (const SimRunRecord& r : runs) {
        maxLevel = std::max(maxLevel, r.LevelReached);
        maxCrowns = std::max(maxCrowns, r.Crowns.ToDouble());
    }
    const double crownStep = NiceStep(maxCrowns, 5);
    const double crownTop = std::max(crownStep, std::ceil(maxCrowns / crownStep) * crownStep);

    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    out << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << WIDTH << "\" height=\"" << HEIGHT
        << "\" viewBox=\"0 0 " << WIDTH << ' ' << HEIGHT
        << "\" font-family=\"sans-serif\" font-size=\"12\">\n";
    out << "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
    out << "<text x=\"" << WIDTH / 2
        << "\" y=\"28\" text-anchor=\"middle\" font-size=\"18\" font-weight=\"bold\">" << Escape(title)
        << "</text>\n";

    // Panel 1: level reached.
    out << "<text x=\"" << WIDTH - RIGHT << "\" y=\"" << TOP - 10
        << "\" text-anchor=\"end\" fill=\"#4a5568\">green dot: episode completed in that run</text>\n";

    const double levelBottom = TOP + PANEL;
    auto yLevel = [&](double level) { return levelBottom - PANEL * level / maxLevel; };
    out << "<text x=\"" << LEFT << "\" y=\"" << TOP - 10
        << "\" font-weight=\"bold\">Level reached per run</text>\n";
    WriteEpisodeBands(out, runs, slot);
    for (int level = 0; level <= maxLevel; level += 5) {
        out << "<line x1=\"" << LEFT << "\" x2=\"" << WIDTH - RIGHT << "\" y1=\"" << Fmt(yLevel(level))
            << "\" y2=\"" << Fmt(yLevel(level)) << "\" stroke=\"#e2e8f0\"/>\n";
        out << "<text x=\"" << LEFT - 8 << "\" y=\"" << Fmt(yLevel(level) + 4) << "\" text-anchor=\"end\">"
            << level << "</text>\n";
    }
    int sequence = -1;
    std::string points;
    auto flush = [&](int seq) {
        if (points.empty()) return;
        out << "<polyline fill=\"none\" stroke-width=\"2\" stroke=\"" << COLORS[(seq - 1 + 6) % 6]
            << "\" points=\"" << points << "\"/>\n";
        points.clear();
    };
    for (int i = 0; i < static_cast<int>(runs.size()); ++i) {
        if (runs[i].Sequence != sequence) {
            flush(sequence);
            sequence = runs[i].Sequence;
        }
        points += Fmt(xOf(i)) + "," + Fmt(yLevel(runs[i].LevelReached)) + " ";
    }
    flush(sequence);
    for (int i = 0; i < static_cast<int>(runs.size()); ++i) {
        const SimRunRecord& r = runs[i];
        const char* fill = r.EpisodeCompleted ? "#38a169" : COLORS[(r.Sequence - 1 + 6) % 6];
        out << "<circle cx=\"" << Fmt(xOf(i)) << "\" cy=\"" << Fmt(yLevel(r.LevelReached)) << "\" r=\""
            << (r.EpisodeCompleted ? 6 : 4) << "\" fill=\"" << fill << "\"/>\n";
    }

    WriteCrownPanelAndAxis(out, runs, slot, levelBottom, crownStep, crownTop);
    out << "</svg>\n";
}

void SimPlot::WriteDamageSvg(std::ostream& out, const std::vector<SimRunRecord>& runs,
                             const std::string& title) {
    // One colour per kind in unit id order, round again for kinds beyond the palette.
    static const char* const PALETTE[] = {"#4078d2", "#46a55a", "#9655cd", "#e0b000",
                                          "#e05a8a", "#3aa8a8", "#d2703c"};
    auto kindColor = [](int kind) { return PALETTE[static_cast<size_t>(kind) % std::size(PALETTE)]; };
    // The legend names the kinds of the catalogue the runs were played with.
    std::vector<std::string> names;
    for (const SimRunRecord& r : runs)
        if (r.KindNames.size() > names.size()) names = r.KindNames;
    const double height = PANEL * 1.6;
    const double bottom = TOP + height;
    const int svgHeight = static_cast<int>(bottom + 90);
    const double plotWidth = WIDTH - LEFT - RIGHT;
    const int n = std::max<int>(1, static_cast<int>(runs.size()));
    const double slot = plotWidth / n;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    out << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << WIDTH << "\" height=\"" << svgHeight
        << "\" viewBox=\"0 0 " << WIDTH << ' ' << svgHeight
        << "\" font-family=\"sans-serif\" font-size=\"12\">\n";
    out << "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
    out << "<text x=\"" << WIDTH / 2
        << "\" y=\"28\" text-anchor=\"middle\" font-size=\"18\" font-weight=\"bold\">" << Escape(title)
        << "</text>\n";
    out << "<text x=\"" << LEFT << "\" y=\"" << TOP - 10
        << "\" font-weight=\"bold\">Share of the army's damage per kind, per run</text>\n";
    for (int k = 0; k < static_cast<int>(names.size()); ++k)
        out << "<rect x=\"" << Fmt(WIDTH - RIGHT - 420 + 84 * k) << "\" y=\"" << TOP - 21
            << "\" width=\"12\" height=\"12\" fill=\"" << kindColor(k) << "\"/><text x=\""
            << Fmt(WIDTH - RIGHT - 404 + 84 * k) << "\" y=\"" << TOP - 11 << "\">"
            << Escape(names[static_cast<size_t>(k)]) << "</text>\n";
    for (int pct = 0; pct <= 100; pct += 20) {
        const double y = bottom - height * pct / 100.0;
        out << "<line x1=\"" << LEFT << "\" x2=\"" << WIDTH - RIGHT << "\" y1=\"" << Fmt(y) << "\" y2=\""
            << Fmt(y) << "\" stroke=\"#e2e8f0\"/>\n";
        out << "<text x=\"" << LEFT - 8 << "\" y=\"" << Fmt(y + 4) << "\" text-anchor=\"end\">" << pct
            << "%</text>\n";
    }
    const double w = std::max(1.0, slot * 0.8);
    for (int i = 0; i < static_cast<int>(runs.size()); ++i) {
        const SimRunRecord& r = runs[i];
        const double x = LEFT + slot * (i + 0.5) - w / 2;
        double y = bottom;
        for (int k = 0; k < r.KindCount(); ++k) {
            const double h = height * r.DamageShare(k);
            if (h <= 0) continue;
            y -= h;
            out << "<rect x=\"" << Fmt(x) << "\" y=\"" << Fmt(y) << "\" width=\"" << Fmt(w) << "\" height=\""
                << Fmt(h) << "\" fill=\"" << kindColor(k) << "\" stroke=\"none\"><title>run " << r.Run << ", "
                << Escape(r.KindNames[static_cast<size_t>(k)]) << ": " << Fmt(100.0 * r.DamageShare(k))
                << "%</title></rect>\n";
        }
    }
    const int labelEvery = std::max(1, n / 20);
    for (int i = 0; i < static_cast<int>(runs.size()); i += labelEvery)
        out << "<text x=\"" << Fmt(LEFT + slot * (i + 0.5)) << "\" y=\"" << Fmt(bottom + 18)
            << "\" text-anchor=\"middle\">" << runs[i].Run << "</text>\n";
    out << "<text x=\"" << WIDTH / 2 << "\" y=\"" << Fmt(bottom + 40)
        << "\" text-anchor=\"middle\">run</text>\n";
    out << "<line x1=\"" << LEFT << "\" x2=\"" << WIDTH - RIGHT << "\" y1=\"" << Fmt(bottom) << "\" y2=\""
        << Fmt(bottom) << "\" stroke=\"#4a5568\"/>\n";
    out << "</svg>\n";
}
