#include "server/Database.h"

#include "server/StorageError.h"

void Database::Rollback() noexcept {
    try {
        Execute("ROLLBACK");
    } catch (const StorageError&) {
        // The connection is gone or the transaction already ended; the database discards it either way.
    }
}
