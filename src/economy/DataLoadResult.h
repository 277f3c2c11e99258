#pragma once
// The outcome of reading design data or build settings: success, or every error found, each
// naming the file, the record and the field at fault. Start-up stops on a failure and shows them.

#include <string>
#include <vector>

struct [[nodiscard]] DataLoadResult {
    bool Ok = true;
    /// Every error, one a line.
    std::string Error;
    /// The same errors one by one, in the order they were found.
    std::vector<std::string> Errors;

    static DataLoadResult Success() { return {}; }
    static DataLoadResult Failure(std::string message) { return Failures({std::move(message)}); }
    static DataLoadResult Failures(std::vector<std::string> messages) {
        DataLoadResult result;
        result.Ok = messages.empty();
        for (const std::string& message : messages)
            result.Error += (result.Error.empty() ? "" : "\n") + message;
        result.Errors = std::move(messages);
        return result;
    }
    explicit operator bool() const { return Ok; }
};
