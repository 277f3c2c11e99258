#include "server/LiveOpsPage.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <sstream>

#include "platform/text/MarkupText.h"
#include "server/LiveOpsReport.h"

namespace {

const char* const PALETTE[] = {"#3b82f6", "#f59e0b", "#10b981", "#ef4444", "#8b5cf6", "#14b8a6", "#ec4899"};
// Must equal the number of entries above, because colour indexes are taken modulo this value:
// index 7 wraps round to entry 0, so colours repeat from the eighth version on.
constexpr int PALETTE_SIZE = 7;

// Rate answers a negative number when `whole` is not positive; that becomes a dash, so "no data"
// stays distinct from a real 0.0%. For 3 of 8 the rate is 0.375 and the text "37.5%".
std::string Percent(std::int64_t part, std::int64_t whole) {
    double r = LiveOpsReport::Rate(part, whole);
    if (r < 0) return "–";
    char buf[16];
    std::snprintf(buf, sizeof buf, "%.1f%%", r * 100.0);
    return buf;
}

// Integer division splits the amount without rounding: 1999 gives 19 and 99, and the two-digit
// padding turns 5 into "0.05". The currency is escaped here, so callers pass it raw and must not
// escape the result again.
std::string Money(std::int64_t cents, const std::string& currency) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%lld.%02lld", static_cast<long long>(cents / 100),
                  static_cast<long long>(cents % 100));
    return std::string(buf) + " " + LiveOpsPage::Escape(currency);
}

std::string Num(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", v);
    return buf;
}

// Grouped bars: per episode, for each configuration version, completion (solid) and first-attempt
// completion (pale) as percentages.
void EpisodeChart(std::ostringstream& out, const LiveOpsReport& r, const std::map<std::string, int>& colour) {
    // Each version takes two bars, one for completion and one for first attempts.
    std::size_t bars = 0;
    for (const auto& e : r.Episodes) bars += e.Versions.size() * 2;
    const double barWidth = 14, groupGap = 24, left = 40, top = 10, height = 160;
    // Two episodes with two versions each make 8 bars: 40 + 112 + 48 + 10 = 210. The drawing is
    // never narrower than 300, so a small report still gets full grid lines.
    const double width =
        left + static_cast<double>(bars) * barWidth + static_cast<double>(r.Episodes.size()) * groupGap + 10;
    out << "<svg id=\"episode-chart\" role=\"img\" aria-label=\"completion rates\" width=\""
        << Num(std::max(width, 300.0)) << "\" height=\"" << Num(top + height + 40)
        << "\" xmlns=\"http://www.w3.org/2000/svg\">";
    for (int pct = 0; pct <= 100; pct += 25) {
        // SVG y grows downwards, so percentages are subtracted from the base line at 170: 0% lies
        // at 170, 25% at 130 and 100% at 10.
        double y = top + height - height * pct / 100.0;
        out << "<line x1=\"" << Num(left) << "\" x2=\"" << Num(std::max(width, 300.0)) << "\" y1=\"" << Num(y)
            << "\" y2=\"" << Num(y) << "\" stroke=\"#e5e7eb\"/><text x=\"" << Num(left - 4) << "\" y=\""
            << Num(y + 4) << "\" font-size=\"10\" text-anchor=\"end\">" << pct << "%</text>";
    }
    // Half a gap goes before the first group and a whole one after each, so the last half gap
    // falls inside the computed width.
    double x = left + groupGap / 2;
    for (const auto& e : r.Episodes) {
        double groupStart = x;
        for (const EpisodeStats& s : e.Versions) {
            // at() throws for an unknown version, so the map must be built from this same report,
            // as Render does.
            const char* c = PALETTE[colour.at(s.ConfigVersion) % PALETTE_SIZE];
            double rates[2] = {LiveOpsReport::Rate(s.Completed, s.Reports),
                               LiveOpsReport::Rate(s.FirstAttemptsCompleted, s.FirstAttempts)};
            for (int k = 0; k < 2; ++k) {
                // A negative rate means there is nothing to measure and draws a bar of no height,
                // while its tooltip shows the dash from Percent. A rate of 0.5 gives height 80 and
                // a top edge at 90.
                double h = rates[k] < 0 ? 0 : height * rates[k];
                out << "<rect x=\"" << Num(x) << "\" y=\"" << Num(top + height - h) << "\" width=\""
                    << Num(barWidth - 2) << "\" height=\"" << Num(h) << "\" fill=\"" << c << "\""
                    << (k == 1 ? " fill-opacity=\"0.45\"" : "") << "><title>episode "
                    << LiveOpsPage::Escape(e.EpisodeId) << ", version "
                    << LiveOpsPage::Escape(s.ConfigVersion)
                    << (k == 0 ? ", completion " : ", first-attempt completion ")
                    << Percent(k == 0 ? s.Completed : s.FirstAttemptsCompleted,
                               k == 0 ? s.Reports : s.FirstAttempts)
                    << "</title></rect>";
                // Bars are drawn 2 units narrower than this step, which leaves a thin space
                // between neighbours.
                x += barWidth;
            }
        }
        // By now x is past the group's last bar, so the mean centres the label: a first group with
        // one version runs from 52 to 80 and is labelled at 66.
        out << "<text x=\"" << Num((groupStart + x) / 2) << "\" y=\"" << Num(top + height + 16)
            << "\" font-size=\"11\" text-anchor=\"middle\">Ep " << LiveOpsPage::Escape(e.EpisodeId)
            << "</text>";
        x += groupGap;
    }
    out << "</svg>";
}

void RevenueChart(std::ostringstream& out, const LiveOpsReport& r) {
    // Starting at 1 rather than 0 keeps the division below defined when no product has revenue.
    std::int64_t most = 1;
    for (const ProductStats& p : r.Products) most = std::max(most, p.RevenueCents);
    const double rowHeight = 22, left = 150, barSpace = 300;
    out << "<svg id=\"revenue-chart\" role=\"img\" aria-label=\"revenue per product\" width=\""
        << Num(left + barSpace + 110) << "\" height=\""
        << Num(rowHeight * static_cast<double>(r.Products.size()) + 10)
        << "\" xmlns=\"http://www.w3.org/2000/svg\">";
    double y = 5;
    for (const ProductStats& p : r.Products) {
        // The best-selling product fills the 300 units; with a maximum of 5000 cents, 1250 cents
        // gives 75. The bar is drawn at least 1 wide so that a product without revenue still
        // shows, while the amount beside it is placed from the unclamped width.
        double w = barSpace * static_cast<double>(p.RevenueCents) / static_cast<double>(most);
        out << "<text x=\"" << Num(left - 6) << "\" y=\"" << Num(y + 14)
            << "\" font-size=\"11\" text-anchor=\"end\">" << LiveOpsPage::Escape(p.ProductId)
            << "</text><rect x=\"" << Num(left) << "\" y=\"" << Num(y + 3) << "\" width=\""
            << Num(std::max(w, 1.0)) << "\" height=\"" << Num(rowHeight - 6)
            << "\" fill=\"#10b981\"/><text x=\"" << Num(left + w + 6) << "\" y=\"" << Num(y + 14)
            << "\" font-size=\"11\">" << Money(p.RevenueCents, p.Currency) << "</text>";
        y += rowHeight;
    }
    out << "</svg>";
}

void EventChart(std::ostringstream& out, const LiveOpsReport& r) {
    // The floor of 1 avoids dividing by zero when no day has events; the upper axis label then
    // reads 1.
    std::int64_t most = 1;
    for (const auto& d : r.Days) most = std::max(most, d.Total);
    const double barWidth = 18, left = 40, top = 10, height = 120;
    const double width = left + barWidth * static_cast<double>(r.Days.size()) + 10;
    out << "<svg id=\"event-chart\" role=\"img\" aria-label=\"events per day\" width=\"" << Num(width)
        << "\" height=\"" << Num(top + height + 60) << "\" xmlns=\"http://www.w3.org/2000/svg\">";
    out << "<text x=\"" << Num(left - 4) << "\" y=\"" << Num(top + 8)
        << "\" font-size=\"10\" text-anchor=\"end\">" << most << "</text><text x=\"" << Num(left - 4)
        << "\" y=\"" << Num(top + height) << "\" font-size=\"10\" "
        << "text-anchor=\"end\">0</text>";
    double x = left;
    for (const auto& d : r.Days) {
        double h = height * static_cast<double>(d.Total) / static_cast<double>(most);
        // The label under a bar drops the first five characters, so "2024-03-09" reads "03-09".
        // substr throws when Date is shorter than that, so days must keep the year-first form.
        out << "<rect x=\"" << Num(x) << "\" y=\"" << Num(top + height - h) << "\" width=\""
            << Num(barWidth - 3) << "\" height=\"" << Num(h) << "\" fill=\"#8b5cf6\"><title>" << d.Date
            << ": " << d.Total << " events</title></rect><text transform=\"translate(" << Num(x + 11) << ","
            << Num(top + height + 6) << ") rotate(60)\" font-size=\"9\">" << d.Date.substr(5) << "</text>";
        x += barWidth;
    }
    out << "</svg>";
}

}  // namespace

std::string LiveOpsPage::Escape(const std::string& text) {
    return MarkupText::Escape(text);
}

std::string LiveOpsPage::Render(const LiveOpsReport& r) {
    std::map<std::string, int> colour;
    for (const auto& e : r.Episodes) {
        for (const EpisodeStats& s : e.Versions) colour.emplace(s.ConfigVersion, 0);
    }
    int next = 0;
    for (auto& [version, index] : colour) index = next++;

    std::ostringstream out;
    out << "<!DOCTYPE html><html lang=\"en\"><head><meta charset=\"utf-8\"><title>Velmora live "
           "operations</title>"
           "<meta name=\"viewport\" content=\"width=device-width\"><meta http-equiv=\"refresh\" "
           "content=\"60\">"
           "<style>body{font-family:sans-serif;margin:24px;color:#111827;background:#f9fafb}"
           "section{background:#fff;border:1px solid #e5e7eb;border-radius:8px;padding:12px 16px;margin:0 0 "
           "16px}"
           "h1{font-size:22px;margin:0 0 4px}h2{font-size:16px;margin:4px 0 8px}"
           "table{border-collapse:collapse;font-size:13px;margin-top:8px}"
           "td,th{border-bottom:1px solid #e5e7eb;padding:3px 10px;text-align:right}"
           "td:first-child,th:first-child{text-align:left}.muted{color:#6b7280;font-size:12px}"
           ".swatch{display:inline-block;width:10px;height:10px;margin:0 4px 0 10px}</style></head><body>";
    out << "<h1>Velmora live operations</h1><p class=\"muted\">Generated " << Escape(r.GeneratedAt)
        << " from " << Escape(r.Database) << ". Active remote configuration: <b id=\"active-config\">"
        << (r.ActiveConfigVersion.empty() ? std::string("built-in (1)")
                                          : "version " + Escape(r.ActiveConfigVersion))
        << "</b>. Data as JSON: <a href=\"/api/liveops\">/api/liveops</a>.</p>";
    out << "<p>Saved installs (cloud saves): <b id=\"saved-installs\">" << r.SavedInstalls << "</b></p>";

    out << "<section id=\"episodes\"><h2>Episodes: completion by configuration version</h2>";
    if (r.Episodes.empty()) {
        out << "<p>No episode reports yet.</p>";
    } else {
        out << "<div class=\"muted\">Solid: completion rate; pale: first-attempt completion rate.";
        for (const auto& [version, index] : colour) {
            out << "<span class=\"swatch\" style=\"background:" << PALETTE[index % PALETTE_SIZE]
                << "\"></span>version " << Escape(version);
        }
        out << "</div>";
        EpisodeChart(out, r, colour);
        out << "<table><tr><th>Episode</th><th>Config version</th><th>Reports</th><th>Completed</th>"
               "<th>Completion rate</th><th>First attempts</th><th>First-attempt completion</th><th>With "
               "packs</th></tr>";
        for (const auto& e : r.Episodes) {
            for (const EpisodeStats& s : e.Versions) {
                out << "<tr><td>" << Escape(e.EpisodeId) << "</td><td>" << Escape(s.ConfigVersion)
                    << "</td><td>" << s.Reports << "</td><td>" << s.Completed << "</td><td>"
                    << Percent(s.Completed, s.Reports) << "</td><td>" << s.FirstAttempts << "</td><td>"
                    << Percent(s.FirstAttemptsCompleted, s.FirstAttempts) << "</td><td>" << s.Purchased
                    << "</td></tr>";
            }
        }
        out << "</table>";
    }
    out << "</section>";

    out << "<section id=\"purchases\"><h2>Purchases and revenue per product</h2>";
    if (r.Products.empty()) {
        out << "<p>No verified purchases yet.</p>";
    } else {
        RevenueChart(out, r);
        std::map<std::string, std::int64_t> total;
        std::int64_t count = 0;
        out << "<table><tr><th>Product</th><th>Purchases</th><th>Revenue</th></tr>";
        for (const ProductStats& p : r.Products) {
            out << "<tr><td>" << Escape(p.ProductId) << "</td><td>" << p.Purchases << "</td><td>"
                << Money(p.RevenueCents, p.Currency) << "</td></tr>";
            total[p.Currency] += p.RevenueCents;
            count += p.Purchases;
        }
        out << "<tr><th>Total</th><th>" << count << "</th><th>";
        bool first = true;
        for (const auto& [currency, cents] : total) {
            out << (first ? "" : ", ") << Money(cents, currency);
            first = false;
        }
        out << "</th></tr></table>";
    }
    out << "</section>";

    out << "<section id=\"events\"><h2>Analytics events per day</h2>";
    EventChart(out, r);
    out << "<table><tr><th>Day</th><th>Events</th><th>Most frequent</th></tr>";
    for (auto it = r.Days.rbegin(); it != r.Days.rend(); ++it) {
        if (it->Total == 0) continue;
        std::vector<DayEventCount> names = it->ByName;
        std::sort(names.begin(), names.end(),
                  [](const DayEventCount& a, const DayEventCount& b) { return a.Count > b.Count; });
        out << "<tr><td>" << Escape(it->Date) << "</td><td>" << it->Total << "</td><td>";
        for (std::size_t i = 0; i < names.size() && i < 4; ++i) {
            out << (i ? ", " : "") << Escape(names[i].Name) << " " << names[i].Count;
        }
        out << "</td></tr>";
    }
    out << "</table></section></body></html>";
    return out.str();
}
