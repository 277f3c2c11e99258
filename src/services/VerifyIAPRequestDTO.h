#pragma once
// The body of a purchase verification request to the backend.

#include <string>

struct VerifyIAPRequestDTO {
    std::string type;
    std::string transactionId;
    std::string receipt;
};
