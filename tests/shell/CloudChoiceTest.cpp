// Two devices on one recovery code: at start the game finds the newer save the other device made and
// offers both side by side. Taking the saved one keeps it to load at the next start (this device's
// becomes the backup); keeping this one makes it the newest with the next upload. Against a loopback
// backend answering as velmora-server does.

#include <atomic>

#include "GameTestSupport.h"
#include "HttpTestSupport.h"
#include "api/CloudFetch.h"
#include "api/CloudVersions.h"
#include "economy/HashStringHelper.h"
#include "economy/User.h"
#include "gameui/PWPopupController.h"
#include "platform/compress/Compression.h"
#include "platform/crypto/Crypto.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiDriver.h"
#include "services/CloudIdentity.h"
#include "services/CloudSaveController.h"
#include "services/ProfileTransfer.h"
#include "shell/CloudChoicePopup.h"

namespace {

std::pair<std::string, std::string> UserRecord(int runCount) {
    User user;
    user.RunCount = runCount;
    const std::string text = user.ToJson();
    return {text, HashStringHelper::GetSaveHash(text)};
}

class CloudChoiceTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        const auto [text, hash] = UserRecord(1);
        Store->Set("current_user", text);
        Store->Set("current_user_hash", hash);
        CloudIdentity identity = *CloudIdentity::LoadOrCreate(*Store);
        identity.SetBaseVersion(*Store, 2);
        Store->Flush();

        ProfileFile saved;
        std::tie(saved.Records["current_user"], saved.Records["current_user_hash"]) = UserRecord(9);
        saved.Summary = {1, 20, 9, "3K"};
        const std::string raw = saved.Write();
        const std::string deflated = *Compression::Deflate(raw);
        CloudFetchResponseDTO fetch;
        fetch.Code = 200;
        fetch.Content = "found";
        fetch.code = identity.Code();
        fetch.version = 4;
        fetch.formatVersion = ProfileFile::FORMAT_VERSION;
        fetch.summary = saved.Summary;
        fetch.rawSize = static_cast<int>(raw.size());
        fetch.payloadSha256 = *Crypto::Sha256Hex(deflated);
        fetch.payload = Crypto::Base64Encode(Crypto::Bytes(deflated.begin(), deflated.end()));
        Server.Answer(CloudFetch::PATH, 200, Api::ToJson(fetch));
        Server.Answer(
            CloudVersions::PATH, 200,
            Api::ToJson(CloudVersionsResponseDTO{
                200, "found", identity.Code(), {{4, 2, false, "1", saved.Summary}, {2, 1, false, "1", {}}}}));
        // Uploads are refused until a test takes them: an upload answered while the choice is still being
        // offered would move the base version on, and how soon it comes depends on the machine.
        Server.On("/cloud/upload", [this](const httplib::Request&, httplib::Response& res) {
            res.status = TakeUploads ? 200 : 503;
            res.set_content(TakeUploads ? R"({"Code":200,"Content":"stored","version":5})"
                                        : R"({"Code":503,"Content":"busy"})",
                            "application/json");
        });
    }

    CloudChoicePopup* Offered() {
        GameServiceOptions options;
        options.BackendUrl = Server.Host();
        Reg = Registry(options);
        CloudChoicePopup* popup = nullptr;
        PumpUntil(
            [] { Engine::Frame(1.0f / 60.0f); },
            [&] { return (popup = dynamic_cast<CloudChoicePopup*>(Reg->PopupController->ActivePopup())); });
        return popup;
    }

    // Declared before the server, so it outlives the server's threads.
    std::atomic<bool> TakeUploads{false};
    LoopbackHttpServer Server;
    ControllerManager* Reg = nullptr;
};

}  // namespace

TEST_F(CloudChoiceTest, TakingTheNewerSaveLoadsItAtTheNextStartAndKeepsThisOneAsABackup) {
    CloudChoicePopup* popup = Offered();
    ASSERT_TRUE(popup) << "the choice is offered at start";
    EXPECT_NE(popup->DeviceColumn->GetText().find("1 runs"), std::string::npos);
    EXPECT_NE(popup->SavedColumn->GetText().find("9 runs"), std::string::npos);
    EXPECT_NE(popup->SavedColumn->GetText().find("Best level 20"), std::string::npos);

    ASSERT_TRUE(UiDriver::Click(UiDriver::FindByName("TakeButton", popup->GetGameObject())));
    ASSERT_TRUE(PumpUntil([] { Engine::Frame(1.0f / 60.0f); },
                          [&] { return Store->Has(ProfileTransfer::PENDING_KEY); })
                    .Done);
    EXPECT_EQ(popup->StatusText->GetText(),
              "The saved progress loads at the next start.\nThis device's is kept as a backup.");
    EXPECT_EQ(User::FromJson(Store->GetString("current_user"))->RunCount, 1)
        << "nothing changes while it runs";
    EXPECT_EQ(CloudIdentity::Load(*Store)->BaseVersion(), 4);

    // The next start, before the profile is read.
    std::string reason;
    ASSERT_TRUE(ProfileTransfer::ApplyPending(*Store, &reason)) << reason;
    EXPECT_FALSE(Store->Has(ProfileTransfer::PENDING_KEY));
    EXPECT_EQ(User::FromJson(Store->GetString("current_user"))->RunCount, 9);
    std::optional<ProfileFile> backup =
        ProfileFile::Read(Store->GetString(ProfileTransfer::BACKUP_KEY), &reason);
    ASSERT_TRUE(backup) << reason;
    EXPECT_EQ(ProfileTransfer::SummaryOf(*backup).runCount, 1);
}

TEST_F(CloudChoiceTest, KeepingThisDeviceMakesItTheNewestWithTheNextUpload) {
    CloudChoicePopup* popup = Offered();
    ASSERT_TRUE(popup);
    ASSERT_TRUE(UiDriver::Click(UiDriver::FindByName("KeepButton", popup->GetGameObject())));
    EXPECT_EQ(CloudIdentity::Load(*Store)->BaseVersion(), 4);
    EXPECT_FALSE(Store->Has(ProfileTransfer::PENDING_KEY));
    EXPECT_EQ(User::FromJson(Store->GetString("current_user"))->RunCount, 1);
    // Only now may an upload be taken: one already on its way while the choice was offered would
    // otherwise be answered before the choice is made. The next upload makes this device the newest.
    TakeUploads = true;
    EXPECT_TRUE(PumpUntil([] { Engine::Frame(1.0f); },
                          [&] { return CloudIdentity::Load(*Store)->BaseVersion() == 5; }, 10.0)
                    .Done);
}

TEST_F(CloudChoiceTest, AChosenSaveThatIsDamagedIsDroppedAndTheProfileStays) {
    Store->Set(ProfileTransfer::PENDING_KEY, "velmora-profile 1\nsha256 00\n{}\n");
    std::string reason;
    EXPECT_FALSE(ProfileTransfer::ApplyPending(*Store, &reason));
    EXPECT_EQ(reason, "checksum mismatch: the file is damaged");
    EXPECT_FALSE(Store->Has(ProfileTransfer::PENDING_KEY));
    EXPECT_EQ(User::FromJson(Store->GetString("current_user"))->RunCount, 1);
}

TEST_F(CloudChoiceTest, TheChoiceWaitsForTheOpenPopupInsteadOfBeingReplacedByIt) {
    GameServiceOptions options;
    options.BackendUrl = Server.Host();
    Reg = Registry(options);
    // The menu's own popup (the resume offer, say) is open when the newer save is found.
    Reg->PopupController->ShowMenuSettingsPopup(nullptr);
    auto step = [] { Engine::Frame(1.0f / 60.0f); };
    ASSERT_TRUE(PumpUntil(step, [&] {
                    return Reg->GetGameObject()
                        ->GetComponent<CloudSaveController>()
                        ->NewerSaveElsewhere()
                        .has_value();
                }).Done);
    Seconds(2.0f);
    ASSERT_TRUE(Reg->PopupController->ActivePopup());
    EXPECT_EQ(Reg->PopupController->ActivePopup()->GetGameObject()->Name, "MenuSettingsPopup");
    EXPECT_TRUE(Server.RequestsTo("/cloud/upload").empty()) << "nothing is uploaded before the choice";

    Reg->PopupController->CloseActivePopup(true, nullptr);
    CloudChoicePopup* popup = nullptr;
    ASSERT_TRUE(PumpUntil(step, [&] {
                    return (popup = dynamic_cast<CloudChoicePopup*>(Reg->PopupController->ActivePopup()));
                }).Done);
    EXPECT_NE(popup->SavedColumn->GetText().find("9 runs"), std::string::npos);
}
