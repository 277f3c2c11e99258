#pragma once
// A growth curve embedded in card, workshop and potion records: a base plus a powered growth
// term, in one of two forms. GameUtilities::GetPolynomial turns it into a value at a level.

#include "economy/PolynomialOption.h"

struct PolynomialData {
    float Base = 0.0f;
    float GrowthRate = 0.0f;
    float Exponent = 1.0f;
    ::PolynomialOption PolynomialOption = ::PolynomialOption::BaseLevel;
    /// Results below 1000 are cut to whole numbers.
    bool IsInteger = false;
};
