#include "platform/storage/KeyValueStore.h"

#include <set>

#include "platform/log/Log.h"
#include "platform/storage/MemoryKeyValueStore.h"

Event<std::string> KeyValueStore::SaveProblem;

namespace {
struct Problems {
    std::set<int> Told;
    std::string Last;
};
Problems& Reported() {
    static Problems problems;
    return problems;
}

std::shared_ptr<KeyValueStore>& Current() {
    static std::shared_ptr<KeyValueStore> store = std::make_shared<MemoryKeyValueStore>();
    return store;
}
}  // namespace

KeyValueStore& KeyValueStore::Instance() {
    return *Current();
}

void KeyValueStore::SetInstance(std::shared_ptr<KeyValueStore> store) {
    Current() = store ? std::move(store) : std::make_shared<MemoryKeyValueStore>();
}

const std::string& KeyValueStore::LastSaveProblem() {
    return Reported().Last;
}

void KeyValueStore::ReportSaveProblem(int kind, const std::string& line) {
    if (!Reported().Told.insert(kind).second) return;
    Reported().Last = line;
    Log::Notice(line);
    SaveProblem.Raise(line);
}

void KeyValueStore::ResetSaveProblems() {
    Reported() = Problems{};
}
