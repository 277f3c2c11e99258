#pragma once
// The backend's answer to a purchase verification; the purchase counts as verified only when
// `Code` is 200. All zero (empty) when no answer came.

#include <string>

struct VerifyIAPResponseDTO {
    int Code = 0;
    std::string Content;
};
