#pragma once
// An answer of the backend before it goes on the wire: status, body and its content type.

#include <string>

struct ApiResponse {
    int Status = 200;
    std::string Body;
    std::string ContentType = "application/json";
};
