#pragma once
// The currency-conversion service's answer; empty when no answer came.

#include <string>

struct ConvertCurrencyResponseDTO {
    bool success = false;
    float result = 0.0f;
};
