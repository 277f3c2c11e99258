#pragma once
// The live-operations page: one small HTML document with inline SVG charts and tables, made on the
// server from the report (no scripts, nothing fetched from elsewhere). Every text that came from
// outside (episode ids, versions, product ids, event names) is escaped.

#include <string>

struct LiveOpsReport;

class LiveOpsPage {
public:
    static std::string Render(const LiveOpsReport& report);
    /// Escapes the five characters that matter in HTML text and attributes.
    static std::string Escape(const std::string& text);
};
