// Hashed records whose bursts of saves are written once: what the store and the disk hold is what
// writing every save at once would give, for one record, two records and two owners of one record.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "economy/DeferredRecord.h"
#include "economy/PersistenceSettings.h"
#include "economy/StoreHash.h"
#include "platform/storage/MemoryKeyValueStore.h"

namespace {

/// Counts the writes of each key.
class CountingStore : public MemoryKeyValueStore {
public:
    std::map<std::string, int> Writes;

protected:
    void WriteValue(const std::string& key, const std::string& value) override {
        ++Writes[key];
        MemoryKeyValueStore::WriteValue(key, value);
    }
};

using Text = DeferredRecord<std::string>;

std::unique_ptr<Text> MakeRecord(const char* key) {
    return std::make_unique<Text>(key, std::string(key) + "_hash", [](const std::string& t) { return t; });
}

class DeferredRecordTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(PersistenceSettings::Load(VELMORA_SOURCE_DATA_DIR).Ok);
        Store = std::make_shared<CountingStore>();
        KeyValueStore::SetInstance(Store);
    }
    void TearDown() override { KeyValueStore::SetInstance(nullptr); }

    std::shared_ptr<CountingStore> Store;
};
}  // namespace

// Saves of two records, and of two owners of one record, in several orders: after each order the
// store holds the last save of each key, with its hash, and the flushed generations moved back.
TEST_F(DeferredRecordTest, InterleavedSavesEndAsImmediateSaves) {
    struct Save {
        int owner;  // 0 and 1 write "a", 2 writes "b"
        const char* text;
    };
    const std::vector<std::vector<Save>> orders = {
        {{0, "a1"}, {0, "a2"}, {0, "a3"}},
        {{0, "a1"}, {2, "b1"}, {0, "a2"}, {2, "b2"}, {0, "a3"}},
        {{0, "a1"}, {1, "a2"}, {0, "a3"}},  // the owner that saved last wins
        {{1, "a1"}, {0, "a2"}, {0, "a3"}, {1, "a4"}, {2, "b1"}},
        {{0, "a1"}, {0, "a2"}, {1, "a3"}, {0, "a4"}},  // the first to wait saved last
    };
    for (size_t o = 0; o < orders.size(); ++o) {
        SCOPED_TRACE("order " + std::to_string(o));
        auto store = std::make_shared<CountingStore>();
        MemoryKeyValueStore reference;
        KeyValueStore::SetInstance(store);
        // A flushed generation to move back, in both stores.
        for (KeyValueStore* s :
             {static_cast<KeyValueStore*>(store.get()), static_cast<KeyValueStore*>(&reference)}) {
            StoreHash::Write(*s, "a", "a_hash", "a0");
            StoreHash::Write(*s, "b", "b_hash", "b0");
            s->Flush();
        }
        std::unique_ptr<Text> owners[] = {MakeRecord("a"), MakeRecord("a"), MakeRecord("b")};
        std::map<std::string, std::string> last;
        for (const Save& save : orders[o]) {
            const std::string key = save.owner == 2 ? "b" : "a";
            ASSERT_TRUE(owners[save.owner]->Save(save.text));
            last[key] = save.text;
        }
        // Some writes waited: fewer than the saves plus the set-up's two.
        EXPECT_LT(store->Writes["a"] + store->Writes["b"], static_cast<int>(orders[o].size()) + 2);
        for (const auto& [key, text] : last) StoreHash::Write(reference, key, key + "_hash", text);
        ASSERT_TRUE(store->Flush());
        reference.Flush();
        EXPECT_EQ(store->Flushed(), reference.Flushed());
        KeyValueStore::SetInstance(Store);
    }
}

// A burst of saves is one write until someone looks; going away with a save waiting writes it.
TEST_F(DeferredRecordTest, BurstWaitsUntilLookedAtOrDropped) {
    auto record = MakeRecord("a");
    ASSERT_TRUE(record->Save("first"));  // the key was not pending: written at once
    for (int i = 0; i < 50; ++i) ASSERT_TRUE(record->Save("save " + std::to_string(i)));
    EXPECT_EQ(Store->Writes["a"], 1);
    EXPECT_TRUE(record->IsWaiting());
    EXPECT_EQ(Store->GetString("a"), "save 49");
    EXPECT_TRUE(StoreHash::Matches("save 49", Store->GetString("a_hash")));
    EXPECT_FALSE(record->IsWaiting());

    ASSERT_TRUE(record->Save("after the look"));
    ASSERT_TRUE(record->Save("last"));
    EXPECT_TRUE(record->IsWaiting());
    record.reset();
    EXPECT_EQ(Store->Writes["a"], 3);
    EXPECT_EQ(Store->GetString("a"), "last");
}
