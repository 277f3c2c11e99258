#pragma once
// Failures of the database layer. StorageUnavailable means the database cannot be reached or cannot
// take the write right now (answered with 503, retried later); StorageError is a fault in a statement.

#include <stdexcept>
#include <string>

class StorageError : public std::runtime_error {
public:
    explicit StorageError(const std::string& what) : std::runtime_error(what) {}
};

class StorageUnavailable : public StorageError {
public:
    explicit StorageUnavailable(const std::string& what) : StorageError(what) {}
};
