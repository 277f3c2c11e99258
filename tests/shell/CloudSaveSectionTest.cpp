// The menu settings' cloud-save section as a player uses it, against a loopback backend answering as
// velmora-server does: a recovery code typed in groups and checked as it is typed, the saved progress
// shown beside this device's, declining changing nothing anywhere, taking joining the code and
// starting again with it; refusals saying why; and the profile written to a file and read back,
// typed or dropped, with a damaged file refused.

#include <atomic>
#include <filesystem>
#include <fstream>

#include "GameTestSupport.h"
#include "HttpTestSupport.h"
#include "api/CloudFetch.h"
#include "api/CloudJoin.h"
#include "api/RecoveryCode.h"
#include "economy/HashStringHelper.h"
#include "economy/User.h"
#include "economy/UserController.h"
#include "gameui/PWPopupController.h"
#include "platform/compress/Compression.h"
#include "platform/core/PlayerFiles.h"
#include "platform/crypto/Crypto.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/UiDriver.h"
#include "services/CloudIdentity.h"
#include "services/ProfileTransfer.h"
#include "shell/CloudChoicePopup.h"
#include "shell/CloudSavePopup.h"

namespace {

const std::string OTHER_CODE = *RecoveryCode::WithCheck("7KQ2M9XD40R");

std::string AsTyped(std::string code) {
    for (char& c : code) c = c == '-' ? ' ' : c == '0' ? 'o' : static_cast<char>(std::tolower(c));
    return code;
}

std::pair<std::string, std::string> UserRecord(int runCount) {
    User user;
    user.RunCount = runCount;
    user.SessionCount = 3;
    user.EpisodeHighestLevels = {runCount > 1 ? 20 : 2};
    const std::string text = user.ToJson();
    return {text, HashStringHelper::GetSaveHash(text)};
}

ProfileFile SavedFile(int runCount) {
    ProfileFile saved;
    std::tie(saved.Records["current_user"], saved.Records["current_user_hash"]) = UserRecord(runCount);
    saved.Summary = {1, 20, runCount, "3K"};
    return saved;
}

std::string FetchAnswer(const ProfileFile& file, int version) {
    const std::string raw = file.Write();
    const std::string deflated = *Compression::Deflate(raw);
    CloudFetchResponseDTO fetch;
    fetch.Code = 200;
    fetch.Content = "found";
    fetch.code = OTHER_CODE;
    fetch.version = version;
    fetch.formatVersion = ProfileFile::FORMAT_VERSION;
    fetch.summary = file.Summary;
    fetch.rawSize = static_cast<int>(raw.size());
    fetch.payloadSha256 = *Crypto::Sha256Hex(deflated);
    fetch.payload = Crypto::Base64Encode(Crypto::Bytes(deflated.begin(), deflated.end()));
    return Api::ToJson(fetch);
}

class CloudSaveSectionTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        const auto [text, hash] = UserRecord(1);
        Store->Set("current_user", text);
        Store->Set("current_user_hash", hash);
        Store->Flush();
        Folder = std::filesystem::temp_directory_path() /
                 ("velmora-cloud-section-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(Folder);
        std::filesystem::create_directories(Folder);
        Paths::SetSaveDir(Folder.string());
        SetFetchAnswer(200, FetchAnswer(SavedFile(9), 4));
        Server.On(CloudFetch::PATH, [this](const httplib::Request&, httplib::Response& res) {
            std::lock_guard lock(FetchMutex);
            res.status = FetchStatus;
            res.set_content(FetchBody, "application/json");
        });
        Server.Answer(CloudJoin::PATH, 200, Api::ToJson(CloudJoinResponseDTO{200, "joined", OTHER_CODE, 4}));
        // This device's own uploads are not what these tests look at.
        Server.Answer("/cloud/upload", 503, R"({"Code":503,"Content":"busy"})");
    }
    void TearDown() override {
        GameTest::TearDown();
        std::error_code ignored;
        std::filesystem::remove_all(Folder, ignored);
    }

    void Step() { Engine::Frame(1.0f / 60.0f); }
    bool Until(const std::function<bool()>& done) {
        return PumpUntil([this] { Step(); }, done).Done;
    }
    Popup* Active() { return ControllerManager::Instance->PopupController->ActivePopup(); }

    // The menu, its settings, then the cloud-save section.
    CloudSavePopup* OpenSection(const std::string& backend) {
        GameServiceOptions options;
        options.BackendUrl = backend;
        StartGame(options);
        EXPECT_TRUE(Until([this] { return ActiveSceneName() == SceneNames::Menu; }));
        Seconds(1.0f);
        EXPECT_TRUE(UiDriver::Click(UiDriver::FindByName("SettingsButton")));
        Seconds(0.5f);
        EXPECT_TRUE(UiDriver::Click(UiDriver::FindByName("CloudSectionButton", Active()->GetGameObject())));
        Seconds(0.5f);
        return dynamic_cast<CloudSavePopup*>(Active());
    }
    void Type(const std::string& text) {
        Input::InjectText(text);
        Frames(1);
    }
    CloudChoicePopup* Restore(CloudSavePopup* section, const std::string& code) {
        EXPECT_TRUE(UiDriver::Click(section->CodeInput->GetGameObject()));
        Type(code);
        EXPECT_TRUE(UiDriver::Click(section->RestoreButton->GetGameObject()));
        CloudChoicePopup* choice = nullptr;
        Until([&] { return (choice = dynamic_cast<CloudChoicePopup*>(Active())) != nullptr; });
        return choice;
    }
    int RunCount() { return User::FromJson(Store->GetString("current_user"))->RunCount; }

    void SetFetchAnswer(int status, std::string body) {
        std::lock_guard lock(FetchMutex);
        FetchStatus = status;
        FetchBody = std::move(body);
    }

    std::filesystem::path Folder;
    // Declared before the server, so they outlive its threads.
    std::mutex FetchMutex;
    int FetchStatus = 200;
    std::string FetchBody;
    LoopbackHttpServer Server;
};

}  // namespace

TEST_F(CloudSaveSectionTest, TheCodeIsCheckedAsItIsTyped) {
    CloudSavePopup* section = OpenSection(Server.Host());
    ASSERT_TRUE(section);
    const std::string own = CloudIdentity::Load(*Store)->Code();
    EXPECT_EQ(section->CodeText->GetText(), "This device's code: " + own);
    ASSERT_TRUE(UiDriver::Click(section->CodeInput->GetGameObject()));
    std::string mistyped = OTHER_CODE;
    mistyped[1] = mistyped[1] == 'A' ? 'B' : 'A';
    struct Case {
        std::string Typed;
        std::string Status;
        bool Ready;
    } cases[] = {
        {"7kq2 m9", "6 more symbols", false},
        {"7KQ2-M9XD-40R", "1 more symbol", false},
        {mistyped, "A symbol is mistyped: check the code.", false},
        {own, "That is this device's own code.", false},
        // As players type it: lower case, spaces, the letter O for the digit 0.
        {AsTyped(OTHER_CODE), "The code looks right.", true},
        {OTHER_CODE, "The code looks right.", true},
    };
    for (const Case& c : cases) {
        section->CodeInput->SetValue("");
        Type(c.Typed);
        EXPECT_EQ(section->CodeStatus->GetText(), c.Status) << c.Typed;
        EXPECT_EQ(section->RestoreButton->Interactable, c.Ready) << c.Typed;
    }
    EXPECT_EQ(section->CodeInput->Value().size(), 12u) << "dashes are shown, never kept";
    EXPECT_EQ(UiDriver::ReadText(section->CodeInput->GetGameObject()).substr(0, 14), OTHER_CODE);
    EXPECT_TRUE(Server.RequestsTo(CloudFetch::PATH).empty()) << "nothing is asked while typing";
}

TEST_F(CloudSaveSectionTest, DecliningTheSavedProgressChangesNothingAndTakingItJoinsAndLoadsIt) {
    CloudSavePopup* section = OpenSection(Server.Host());
    ASSERT_TRUE(section);
    const CloudIdentity before = *CloudIdentity::Load(*Store);
    CloudChoicePopup* choice = Restore(section, OTHER_CODE);
    ASSERT_TRUE(choice) << "both summaries are offered";
    EXPECT_NE(choice->DeviceColumn->GetText().find("1 runs"), std::string::npos);
    EXPECT_NE(choice->SavedColumn->GetText().find("9 runs"), std::string::npos);
    EXPECT_NE(choice->SavedColumn->GetText().find("Best level 20"), std::string::npos);

    ASSERT_TRUE(UiDriver::Click(UiDriver::FindByName("KeepButton", choice->GetGameObject())));
    Seconds(0.5f);
    EXPECT_FALSE(Active());
    EXPECT_TRUE(Server.RequestsTo(CloudJoin::PATH).empty()) << "declining never joins the code";
    EXPECT_FALSE(Store->Has(ProfileTransfer::PENDING_KEY));
    EXPECT_EQ(CloudIdentity::Load(*Store)->Code(), before.Code());
    EXPECT_EQ(RunCount(), 1);

    // Again, and this time the saved progress is taken.
    ASSERT_TRUE(UiDriver::Click(UiDriver::FindByName("SettingsButton")));
    Seconds(0.5f);
    ASSERT_TRUE(UiDriver::Click(UiDriver::FindByName("CloudSectionButton", Active()->GetGameObject())));
    Seconds(0.5f);
    section = dynamic_cast<CloudSavePopup*>(Active());
    ASSERT_TRUE(section);
    choice = Restore(section, OTHER_CODE);
    ASSERT_TRUE(choice);
    ControllerManager* first = ControllerManager::Instance;
    ASSERT_TRUE(UiDriver::Click(UiDriver::FindByName("TakeButton", choice->GetGameObject())));
    ASSERT_TRUE(Until([this] { return Store->Has(ProfileTransfer::PENDING_KEY); }));
    ASSERT_EQ(Server.RequestsTo(CloudJoin::PATH).size(), 1u);
    EXPECT_EQ(CloudIdentity::Load(*Store)->Code(), OTHER_CODE);
    EXPECT_EQ(CloudIdentity::Load(*Store)->BaseVersion(), 4);
    EXPECT_EQ(CloudIdentity::Load(*Store)->InstallId(), before.InstallId());

    // The game starts again and the saved progress is the profile; this device's is the backup.
    ASSERT_TRUE(Until([&] {
        return ControllerManager::Instance && ControllerManager::Instance != first &&
               ActiveSceneName() == SceneNames::Menu;
    }));
    EXPECT_EQ(ControllerManager::Instance->UserController->GetCurrentUser().RunCount, 9);
    EXPECT_FALSE(Store->Has(ProfileTransfer::PENDING_KEY));
    std::string reason;
    std::optional<ProfileFile> backup =
        ProfileFile::Read(Store->GetString(ProfileTransfer::BACKUP_KEY), &reason);
    ASSERT_TRUE(backup) << reason;
    EXPECT_EQ(ProfileTransfer::SummaryOf(*backup).runCount, 1);
}

TEST_F(CloudSaveSectionTest, ARefusedRestoreSaysWhyAndChangesNothing) {
    struct Case {
        const char* Name;
        int Status;
        std::string Body;
        std::string Shown;
    } cases[] = {
        {"a wrong code", 404, R"({"Code":404,"Content":"no such save"})", "Nothing restored: no such save"},
        {"too many tries", 429, R"({"Code":429,"Content":"too many wrong codes: try again in 2 s"})",
         "Nothing restored: too many wrong codes: try again in 2 s"},
        {"a damaged file", 200,
         [] {
             std::string body = FetchAnswer(SavedFile(9), 4);
             body.replace(body.find("\"payloadSha256\":\"") + 17, 4, "0000");
             return body;
         }(),
         ""},
    };
    CloudSavePopup* section = OpenSection(Server.Host());
    ASSERT_TRUE(section);
    ASSERT_TRUE(UiDriver::Click(section->CodeInput->GetGameObject()));
    Type(OTHER_CODE);
    for (const Case& c : cases) {
        SetFetchAnswer(c.Status, c.Body);
        section->CodeStatus->SetText("");
        ASSERT_TRUE(UiDriver::Click(section->RestoreButton->GetGameObject())) << c.Name;
        ASSERT_TRUE(Until([&] { return section->CodeStatus->GetText().rfind("Nothing restored: ", 0) == 0; }))
            << c.Name;
        if (!c.Shown.empty()) {
            EXPECT_EQ(section->CodeStatus->GetText(), c.Shown) << c.Name;
        }
        EXPECT_EQ(Active(), section) << c.Name << ": no choice is offered";
        EXPECT_TRUE(section->RestoreButton->Interactable) << c.Name << ": the player may try again";
    }
    EXPECT_FALSE(Store->Has(ProfileTransfer::PENDING_KEY));
    EXPECT_TRUE(Server.RequestsTo(CloudJoin::PATH).empty());
    EXPECT_EQ(RunCount(), 1);
}

TEST_F(CloudSaveSectionTest, WithNoBackendAnsweringTheRestoreSaysSo) {
    // A port nothing listens on.
    std::string host;
    {
        LoopbackHttpServer gone;
        host = gone.Host();
    }
    CloudSavePopup* section = OpenSection(host);
    ASSERT_TRUE(section);
    ASSERT_TRUE(UiDriver::Click(section->CodeInput->GetGameObject()));
    Type(OTHER_CODE);
    ASSERT_TRUE(UiDriver::Click(section->RestoreButton->GetGameObject()));
    ASSERT_TRUE(Until([&] { return section->CodeStatus->GetText().rfind("Nothing restored: ", 0) == 0; }));
    EXPECT_EQ(section->CodeStatus->GetText(), "Nothing restored: the backend did not answer");
    EXPECT_EQ(RunCount(), 1);
}

TEST_F(CloudSaveSectionTest, AnExportedFileComesBackTypedOrDroppedAndADamagedOneIsRefused) {
    CloudSavePopup* section = OpenSection(Server.Host());
    ASSERT_TRUE(section);
    ASSERT_TRUE(UiDriver::Click(UiDriver::FindByName("ExportButton", section->GetGameObject())));
    const std::string shown = section->FileStatus->GetText();
    ASSERT_EQ(shown.rfind("Exported to ", 0), 0u) << shown;
    const std::string path = shown.substr(12);
    EXPECT_EQ(std::filesystem::path(path).parent_path(), Folder / PlayerFiles::EXPORT_FOLDER);
    std::string reason;
    std::optional<std::string> text = PlayerFiles::Read(path, CloudSavePopup::MAX_FILE_BYTES, &reason);
    ASSERT_TRUE(text) << reason;
    std::optional<ProfileFile> exported = ProfileFile::Read(*text, &reason);
    ASSERT_TRUE(exported) << reason;
    EXPECT_EQ(exported->Records.at("current_user"), Store->GetString("current_user"));

    // Files that cannot be taken: each says why, and nothing is offered.
    const auto write = [&](const std::string& name, const std::string& content) {
        std::ofstream(Folder / name, std::ios::binary) << content;
        return (Folder / name).string();
    };
    std::string damaged = SavedFile(9).Write();
    damaged[damaged.size() - 3] ^= 1;
    ProfileFile forged = SavedFile(9);
    forged.Records["current_user_hash"] = std::string(64, '0');
    struct Case {
        const char* Name;
        std::string Path;
        std::string Shown;
    } cases[] = {
        {"no file", (Folder / "missing.txt").string(),
         "Nothing imported: no file at " + (Folder / "missing.txt").string()},
        {"not a profile file", write("notes.txt", "hello"), "Nothing imported: not a profile file"},
        {"damaged", write("damaged.txt", damaged),
         "Nothing imported: checksum mismatch: the file is damaged"},
        {"a record with a forged hash", write("forged.txt", forged.Write()), ""},
        {"too large", write("large.txt", std::string(CloudSavePopup::MAX_FILE_BYTES + 1, 'x')),
         "Nothing imported: the file is too large to be a profile file"},
    };
    for (const Case& c : cases) {
        section->PathInput->SetValue(c.Path);
        ASSERT_TRUE(UiDriver::Click(UiDriver::FindByName("ImportButton", section->GetGameObject())))
            << c.Name;
        const std::string status = section->FileStatus->GetText();
        EXPECT_EQ(status.rfind("Nothing imported: ", 0), 0u) << c.Name << ": " << status;
        if (!c.Shown.empty()) {
            EXPECT_EQ(status, c.Shown) << c.Name;
        }
        EXPECT_EQ(Active(), section) << c.Name;
    }
    EXPECT_FALSE(Store->Has(ProfileTransfer::PENDING_KEY));

    // A good file from another device, dropped on the window (with the quotes a file manager adds).
    const std::string other = write("other device.txt", SavedFile(7).Write());
    Input::InjectDroppedFile("'" + other + "'");
    CloudChoicePopup* choice = nullptr;
    ASSERT_TRUE(Until([&] { return (choice = dynamic_cast<CloudChoicePopup*>(Active())) != nullptr; }));
    EXPECT_NE(choice->SavedColumn->GetText().find("7 runs"), std::string::npos);
    EXPECT_NE(choice->SavedColumn->GetText().find("FILE"), std::string::npos);
    ASSERT_TRUE(UiDriver::Click(UiDriver::FindByName("TakeButton", choice->GetGameObject())));
    EXPECT_TRUE(Store->Has(ProfileTransfer::PENDING_KEY));
    EXPECT_EQ(RunCount(), 1) << "nothing changes while this session runs";
    ControllerManager* first = ControllerManager::Instance;
    ASSERT_TRUE(Until([&] {
        return ControllerManager::Instance && ControllerManager::Instance != first &&
               ActiveSceneName() == SceneNames::Menu;
    }));
    EXPECT_EQ(ControllerManager::Instance->UserController->GetCurrentUser().RunCount, 7);
}
