// The install's cloud identity: made once, kept across starts, replaced when the stored one is
// unreadable, and never shown whole.

#include <gtest/gtest.h>

#include "api/RecoveryCode.h"
#include "platform/storage/MemoryKeyValueStore.h"
#include "services/CloudIdentity.h"

TEST(CloudIdentityTest, MadeOnceAndKeptAcrossStarts) {
    MemoryKeyValueStore store;
    EXPECT_FALSE(CloudIdentity::Load(store));
    std::optional<CloudIdentity> first = CloudIdentity::LoadOrCreate(store);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->InstallId().size(), 32u);
    EXPECT_EQ(first->Secret().size(), 64u);
    EXPECT_EQ(RecoveryCode::Normalize(first->Code()), first->Code());
    EXPECT_EQ(first->BaseVersion(), 0);
    EXPECT_EQ(store.PendingCount(), 0u) << "a new identity reaches the disk at once";
    EXPECT_EQ(first->ShortInstallId(), first->InstallId().substr(0, 6));

    std::optional<CloudIdentity> again = CloudIdentity::LoadOrCreate(store);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->InstallId(), first->InstallId());
    EXPECT_EQ(again->Secret(), first->Secret());
    EXPECT_EQ(again->Code(), first->Code());

    // Two installs never share an id, a secret or a code.
    MemoryKeyValueStore other;
    std::optional<CloudIdentity> second = CloudIdentity::LoadOrCreate(other);
    ASSERT_TRUE(second);
    EXPECT_NE(second->InstallId(), first->InstallId());
    EXPECT_NE(second->Secret(), first->Secret());
    EXPECT_NE(second->Code(), first->Code());

    // A restore moves the install to another code; the id and secret stay its own.
    const std::string code = second->Code();
    first->Adopt(store, code, 4);
    std::optional<CloudIdentity> moved = CloudIdentity::Load(store);
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->Code(), code);
    EXPECT_EQ(moved->BaseVersion(), 4);
    EXPECT_EQ(moved->Secret(), first->Secret());
}

TEST(CloudIdentityTest, AnUnreadableIdentityIsReplaced) {
    const char* stored[] = {
        "not json",
        R"({"InstallId":"short","Secret":"00","Code":"0000-0000-0000"})",
        R"({"InstallId":"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa","Secret":"1111111111111111111111111111111111111111111111111111111111111111","Code":"0000-0000-0001"})",
    };
    for (const char* text : stored) {
        MemoryKeyValueStore store;
        store.Set(CloudIdentity::KEY, text);
        EXPECT_FALSE(CloudIdentity::Load(store)) << text;
        std::optional<CloudIdentity> made = CloudIdentity::LoadOrCreate(store);
        ASSERT_TRUE(made) << text;
        EXPECT_TRUE(CloudIdentity::Load(store)) << text;
    }
}
