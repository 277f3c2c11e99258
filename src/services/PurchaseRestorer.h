#pragma once
// What the settings screens need of the store: a restore of earlier purchases, and the flag
// that marks a restore asked for from the menu. The purchase controller implements it and the
// registry hands it out; until a store is wired the restore buttons log that none is there.

class PurchaseRestorer {
public:
    /// True while a restore asked for from the menu settings is being processed; store purchase
    /// buttons clear it.
    static inline bool IsRestoreTransactionsTriggered = false;

    virtual ~PurchaseRestorer() = default;
    /// Asks the store to restore earlier purchases.
    virtual void RestoreTransactions() = 0;
};
