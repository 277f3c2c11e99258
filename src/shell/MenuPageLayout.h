#pragma once
// The common body of a menu page that is still to be filled: its title and a line on what the
// page is for.

#include <string>

class RectTransform;
class Transform;

namespace MenuPageLayout {
/// Builds the title and the line under `page`; returns the content rect later rows go into.
RectTransform* Build(Transform* page, const std::string& title, const std::string& line);
}  // namespace MenuPageLayout
