/*
 * Converts notation styles to lowercase names and back, and to uppercase captions.
 */
#include "economy/NotationStyle.h"

const char* NotationStyles::Name(NotationStyle style) {
    switch (style) {
        case NotationStyle::Scientific:
            return "scientific";
        case NotationStyle::Engineering:
            return "engineering";
        case NotationStyle::Standard:
            break;
    }
    // Reached for Standard and for a value outside the enum.
    return "standard";
}

std::optional<NotationStyle> NotationStyles::Parse(std::string_view name) {
    // Compares against Name itself, so both directions share one spelling; the match is exact, and
    // "Scientific" gives nullopt.
    for (NotationStyle style :
         {NotationStyle::Standard, NotationStyle::Scientific, NotationStyle::Engineering})
        if (name == Name(style)) return style;
    return std::nullopt;
}

const char* NotationStyles::Caption(NotationStyle style) {
    switch (style) {
        case NotationStyle::Scientific:
            return "SCIENTIFIC";
        case NotationStyle::Engineering:
            return "ENGINEERING";
        case NotationStyle::Standard:
            break;
    }
    return "STANDARD";
}
