#pragma once
// The outcome of reading design data or build settings: success, or a message that names the
// file, the record and the field at fault. Start-up stops on a failure and shows the message.

#include <string>

struct [[nodiscard]] DataLoadResult {
    bool Ok = true;
    std::string Error;

    static DataLoadResult Success() { return {}; }
    static DataLoadResult Failure(std::string message) { return {false, std::move(message)}; }
    explicit operator bool() const { return Ok; }
};
