#pragma once
// Text placed in HTML or SVG: the characters that would end a text or an attribute are escaped.

#include <string>

namespace MarkupText {
/// `text` with & < > " ' written as entities.
std::string Escape(const std::string& text);
}  // namespace MarkupText
