#include "platform/storage/KeyValueStore.h"

#include <set>
#include <utility>

#include "platform/log/Log.h"
#include "platform/storage/MemoryKeyValueStore.h"

Event<std::string>& KeyValueStore::SaveProblem = *new Event<std::string>();

namespace {
struct Problems {
    std::set<int> Told;
    std::string Last;
    int LastKind = 0;
};
Problems& Reported() {
    // Never destroyed: a store flushing on the way out may still report.
    static Problems* problems = new Problems();
    return *problems;
}

std::shared_ptr<KeyValueStore>& Current() {
    static std::shared_ptr<KeyValueStore> store = std::make_shared<MemoryKeyValueStore>();
    return store;
}
}  // namespace

KeyValueStore& KeyValueStore::Instance() {
    return *Current();
}

// Null installs a new, empty memory store, so Instance has something to return. A reference taken
// from Instance earlier does not keep the replaced store alive.
void KeyValueStore::SetInstance(std::shared_ptr<KeyValueStore> store) {
    // A deferred write belongs to the store it was deferred on.
    SettleDeferred();
    Current() = store ? std::move(store) : std::make_shared<MemoryKeyValueStore>();
}

const std::string& KeyValueStore::LastSaveProblem() {
    return Reported().Last;
}

void KeyValueStore::ReportSaveProblem(int kind, const std::string& line) {
    if (Reported().Told.count(kind)) return;
    Log::Notice(line);
    ShowSaveProblem(kind, line);
}

void KeyValueStore::ShowSaveProblem(int kind, const std::string& line) {
    if (!Reported().Told.insert(kind).second) return;
    Reported().Last = line;
    Reported().LastKind = kind;
    SaveProblem.Raise(line);
}

void KeyValueStore::ClearSaveProblem(int kind) {
    Problems& problems = Reported();
    if (!problems.Told.erase(kind) || problems.LastKind != kind) return;
    problems.Last.clear();
    problems.LastKind = 0;
    Log::Notice("Saving works again: your progress is saved.");
    SaveProblem.Raise("");
}

void KeyValueStore::ResetSaveProblems() {
    Reported() = Problems{};
}

KeyValueStore::DeferredList& KeyValueStore::DeferredWrites() {
    // Never destroyed: an owner may settle while statics are torn down.
    static DeferredList* writes = new DeferredList();
    return *writes;
}

// If an owner defers twice, the second function is dropped and the first runs once, so `write` has
// to read the record's state when it runs, not capture a value now.
void KeyValueStore::Defer(const void* owner, const std::string& key, std::function<void()> write) {
    if (!IsDeferred(owner)) DeferredWrites().push_back({owner, key, std::move(write)});
}

bool KeyValueStore::IsDeferred(const void* owner) {
    for (const auto& entry : DeferredWrites())
        if (entry.Owner == owner) return true;
    return false;
}

bool KeyValueStore::IsKeyDeferred(const std::string& key) {
    for (const auto& entry : DeferredWrites())
        if (entry.Key == key) return true;
    return false;
}

void KeyValueStore::CancelDeferred(const void* owner) {
    DeferredList& writes = DeferredWrites();
    for (auto it = writes.begin(); it != writes.end(); ++it) {
        if (it->Owner != owner) continue;
        writes.erase(it);
        return;
    }
}

// Without the swap, a write that calls Set would settle the same list again and recurse without
// end.
void KeyValueStore::RunDeferred() {
    // The writes use the store themselves: take them off the list first.
    DeferredList writes;
    writes.swap(DeferredWrites());
    for (auto& entry : writes) entry.Write();
}
