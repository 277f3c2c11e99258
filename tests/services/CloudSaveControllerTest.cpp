// The game's cloud uploads as frames pass: one upload after a burst of saves settles, none sooner
// than a minute after the last, one at once when the game loses focus, a growing wait after failures,
// and nothing at all without a backend or with cloud save off. The answers come through a scripted
// client, as the real one delivers them, during Poll.

#include <gtest/gtest.h>

#include <deque>

#include "TestSupport.h"
#include "api/CloudUpload.h"
#include "economy/HashStringHelper.h"
#include "economy/PersistenceSettings.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/net/HttpClient.h"
#include "services/CloudSaveController.h"
#include "services/CloudUploadBackoff.h"

namespace {

// Answers each request with the next scripted status when polled.
class ScriptedHttp : public HttpClient {
public:
    void Send(const HttpRequest& request, Completion done) override {
        Sent.push_back(request);
        _pending.emplace_back(request.Url, std::move(done));
    }
    void Poll() override {
        while (!_pending.empty()) {
            auto [url, done] = std::move(_pending.front());
            _pending.pop_front();
            HttpResponse r;
            r.Status = NextStatus;
            if (url.ends_with("/cloud/versions")) {
                r.Body = VersionsBody;
                done(r);
                continue;
            }
            if (r.Status == 200)
                r.Body = Api::ToJson(CloudUploadResponseDTO{200, "stored", ++Version, false, Version});
            done(r);
        }
    }
    std::size_t InFlight() const override { return _pending.size(); }

    std::vector<HttpRequest> Sent;
    long NextStatus = 200;
    std::string VersionsBody;
    int Version = 0;

private:
    std::deque<std::pair<std::string, Completion>> _pending;
};

// Polls the client once per frame, as the app does.
class Poller : public Component {
public:
    explicit Poller(HttpClient& http) : _http(http) {}
    void Update() override { _http.Poll(); }

private:
    HttpClient& _http;
};

class CloudSaveControllerTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_TRUE(PersistenceSettings::Load(VELMORA_SOURCE_DATA_DIR).Ok);
        Http = std::make_shared<ScriptedHttp>();
        SaveProfile(1);
    }
    CloudSaveController* Make(const std::string& backend) {
        auto* object = GameObject::Create("Cloud");
        object->AddComponent<Poller>(*Http);
        return object->AddComponent<CloudSaveController>(*Store, Http, backend);
    }
    void SaveProfile(int runCount) {
        const std::string text = R"({"RunCount":)" + std::to_string(runCount) + "}";
        Store->Set("current_user", text);
        Store->Set("current_user_hash", HashStringHelper::GetSaveHash(text));
    }
    std::shared_ptr<ScriptedHttp> Http;
};

}  // namespace

TEST(CloudUploadBackoffTest, DoublesFromHalfAMinuteUpToAQuarterHour) {
    const std::pair<int, double> cases[] = {{0, 0.0},   {1, 30.0},  {2, 60.0},  {3, 120.0},
                                            {5, 480.0}, {6, 900.0}, {40, 900.0}};
    for (const auto& [failures, seconds] : cases)
        EXPECT_EQ(CloudUploadBackoff::DelayAfter(failures), seconds) << failures;
}

TEST_F(CloudSaveControllerTest, UploadsOnceASaveBurstSettlesAndAtMostOnceAMinute) {
    CloudSaveController* cloud = Make("http://127.0.0.1:1");
    Seconds(1.0f);
    ASSERT_TRUE(cloud->Identity());
    ASSERT_EQ(Http->Sent.size(), 1u) << "the state found at start goes up first";
    EXPECT_EQ(Http->Sent[0].Url, "http://127.0.0.1:1/cloud/upload");
    EXPECT_EQ(Http->Sent[0].Body.find(cloud->Identity()->Secret()) != std::string::npos, true);
    EXPECT_EQ(cloud->Identity()->BaseVersion(), 1);

    // A burst of saves, each a second apart: nothing goes while it lasts or within the minute.
    for (int i = 2; i < 8; ++i) {
        SaveProfile(i);
        Seconds(1.0f);
    }
    EXPECT_EQ(Http->Sent.size(), 1u);
    Seconds(50.0f);
    EXPECT_EQ(Http->Sent.size(), 1u) << "not within a minute of the last upload";
    Seconds(10.0f);
    ASSERT_EQ(Http->Sent.size(), 2u);
    CloudUploadRequestDTO second;
    ASSERT_TRUE(Api::FromJson(Http->Sent[1].Body, second));
    EXPECT_EQ(second.summary.runCount, 7);
    EXPECT_EQ(second.baseVersion, 1);
    // Nothing changed since: nothing more is sent.
    Seconds(120.0f);
    EXPECT_EQ(Http->Sent.size(), 2u);
    EXPECT_EQ(cloud->UploadCount(), 2);
}

TEST_F(CloudSaveControllerTest, LosingFocusUploadsAtOnceAndFailuresWaitLongerEachTime) {
    CloudSaveController* cloud = Make("http://127.0.0.1:1");
    Seconds(61.0f);
    ASSERT_EQ(Http->Sent.size(), 1u);

    SaveProfile(2);
    Engine::SetFocus(false);
    Frames(2);
    ASSERT_EQ(Http->Sent.size(), 2u) << "leaving the game does not wait for the burst to settle";
    Engine::SetFocus(true);

    // Failures: the next tries come a minute apart (the upload interval), then 120 s after the third.
    Http->NextStatus = 503;
    SaveProfile(3);
    Seconds(66.0f);
    ASSERT_EQ(Http->Sent.size(), 3u);
    Seconds(61.0f);
    ASSERT_EQ(Http->Sent.size(), 4u);
    Seconds(61.0f);
    ASSERT_EQ(Http->Sent.size(), 5u);
    EXPECT_EQ(cloud->FailureCount(), 3);
    Seconds(110.0f);
    EXPECT_EQ(Http->Sent.size(), 5u) << "120 s after the third failure in a row";
    Http->NextStatus = 200;
    Seconds(12.0f);
    ASSERT_EQ(Http->Sent.size(), 6u);
    EXPECT_EQ(cloud->FailureCount(), 0);
}

TEST_F(CloudSaveControllerTest, NothingIsSentWithoutABackendOrWithCloudSaveOff) {
    CloudSaveController* none = Make("");
    Seconds(70.0f);
    EXPECT_TRUE(Http->Sent.empty());
    ASSERT_TRUE(none->Identity()) << "the identity is made on the first start all the same";

    // The player turned cloud save off in an earlier session.
    std::optional<CloudIdentity> stored = CloudIdentity::Load(*Store);
    ASSERT_TRUE(stored);
    stored->SetEnabled(*Store, false);
    CloudSaveController* off = Make("http://127.0.0.1:1");
    SaveProfile(5);
    Seconds(70.0f);
    EXPECT_TRUE(Http->Sent.empty());
    EXPECT_EQ(off->Identity()->InstallId(), none->Identity()->InstallId()) << "one identity per install";
}

TEST_F(CloudSaveControllerTest, AtStartANewerSaveFromAnotherDeviceIsNoticedAndNothingIsOverwritten) {
    const CloudIdentity identity = *CloudIdentity::LoadOrCreate(*Store);
    CloudIdentity based = identity;
    based.SetBaseVersion(*Store, 2);
    struct Case {
        int Newest;
        bool Noticed;
    } cases[] = {{4, true}, {2, false}};
    for (const Case& c : cases) {
        const std::size_t first = Http->Sent.size();
        Http->VersionsBody = Api::ToJson(
            CloudVersionsResponseDTO{200,
                                     "found",
                                     identity.Code(),
                                     {{c.Newest, 1, false, "1", {1, 9, 4, "10"}}, {1, 0, false, "1", {}}}});
        based.SetBaseVersion(*Store, 2);
        CloudSaveController* cloud = Make("http://127.0.0.1:1");
        Seconds(1.0f);
        ASSERT_GE(Http->Sent.size(), first + 1);
        EXPECT_TRUE(Http->Sent[first].Url.ends_with("/cloud/versions"))
            << "the versions are looked at before uploading";
        EXPECT_EQ(cloud->NewerSaveElsewhere().has_value(), c.Noticed) << c.Newest;
        if (c.Noticed) {
            EXPECT_EQ(cloud->NewerSaveElsewhere()->summary.bestLevel, 9);
            // Until the player chooses, nothing is uploaded: an upload would move this device's base
            // past the newer save, and the choice would never be offered again.
            Seconds(70.0f);
            EXPECT_EQ(Http->Sent.size(), first + 1);
            EXPECT_EQ(CloudIdentity::Load(*Store)->BaseVersion(), 2);
            // Keeping this device's progress makes it the newest, based on the other device's save.
            cloud->KeepThisDevice();
            Seconds(2.0f);
            ASSERT_GE(Http->Sent.size(), first + 2);
            CloudUploadRequestDTO up;
            ASSERT_TRUE(Api::FromJson(Http->Sent[first + 1].Body, up));
            EXPECT_EQ(up.baseVersion, c.Newest);
        } else {
            ASSERT_GE(Http->Sent.size(), first + 2) << "nothing newer: this device uploads as usual";
        }
        GameObject::Destroy(cloud->GetGameObject());
        Frames(1);
    }
}
