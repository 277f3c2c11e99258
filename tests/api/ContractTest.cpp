// Each endpoint's records: written in the wire's key order, read back whole, an answer read as the
// game reads the backend (missing fields zero, a wrong type empties it) and a request checked as the
// backend checks the game (every field present, with its type and limits).

#include <gtest/gtest.h>

#include <string>

#include "api/ConvertCurrency.h"
#include "api/Health.h"
#include "api/UpdateEpisode.h"
#include "api/VerifyInAppPurchase.h"

namespace {
template <class R>
R RoundTrip(const R& record) {
    R back;
    std::string reason;
    EXPECT_TRUE(Api::FromJson(Api::ToJson(record), back, &reason)) << reason;
    return back;
}
}  // namespace

TEST(ContractTest, EveryRecordIsWrittenInWireOrderAndReadsBackWhole) {
    const UpdateEpisodeRequestDTO episode{"3", true, false, true, "1"};
    EXPECT_EQ(
        Api::ToJson(episode),
        R"({"episodeId":"3","isCompleted":true,"isPurchased":false,"isFirstAttempt":true,"remoteConfigVersion":"1"})");
    const UpdateEpisodeRequestDTO episodeBack = RoundTrip(episode);
    EXPECT_EQ(episodeBack.episodeId, "3");
    EXPECT_TRUE(episodeBack.isCompleted);
    EXPECT_FALSE(episodeBack.isPurchased);
    EXPECT_TRUE(episodeBack.isFirstAttempt);
    EXPECT_EQ(episodeBack.remoteConfigVersion, "1");

    const VerifyIAPRequestDTO verify{"google", "GPA.1", R"({"Payload":"x \"quoted\" é"})"};
    EXPECT_EQ(
        Api::ToJson(verify),
        R"({"type":"google","transactionId":"GPA.1","receipt":"{\"Payload\":\"x \\\"quoted\\\" é\"}"})");
    const VerifyIAPRequestDTO verifyBack = RoundTrip(verify);
    EXPECT_EQ(verifyBack.type, verify.type);
    EXPECT_EQ(verifyBack.transactionId, verify.transactionId);
    EXPECT_EQ(verifyBack.receipt, verify.receipt);

    EXPECT_EQ(Api::ToJson(VerifyIAPResponseDTO{409, "again"}), R"({"Code":409,"Content":"again"})");
    const VerifyIAPResponseDTO verified = RoundTrip(VerifyIAPResponseDTO{200, "verified"});
    EXPECT_EQ(verified.Code, 200);
    EXPECT_EQ(verified.Content, "verified");

    EXPECT_EQ(Api::ToJson(UpdateEpisodeResponseDTO{true, "report 7 recorded"}),
              R"({"success":true,"result":"report 7 recorded"})");
    EXPECT_EQ(RoundTrip(UpdateEpisodeResponseDTO{true, "r"}).result, "r");

    // A float is written as the shortest text that reads back as the same float; the reason only
    // when there is one.
    EXPECT_EQ(Api::ToJson(ConvertCurrencyResponseDTO{true, 1.1f, ""}), R"({"success":true,"result":1.1})");
    EXPECT_EQ(Api::ToJson(ConvertCurrencyResponseDTO{false, 0.0f, "no"}),
              R"({"success":false,"result":0.0,"error":"no"})");
    EXPECT_EQ(RoundTrip(ConvertCurrencyResponseDTO{true, 123.456f, ""}).result, 123.456f);

    EXPECT_EQ(Api::ToJson(HealthResponseDTO{"ok", "sqlite", 4, ""}),
              R"({"status":"ok","database":"sqlite","schema":4})");
    EXPECT_EQ(Api::ToJson(HealthResponseDTO{"degraded", "postgresql", 0, "database unavailable"}),
              R"({"status":"degraded","database":"postgresql","error":"database unavailable"})");
    EXPECT_EQ(RoundTrip(HealthResponseDTO{"ok", "sqlite", 4, ""}).schema, 4);
}

TEST(ContractTest, AnAnswerKeepsZeroForWhatIsMissingAndIsEmptyWhenAFieldHasTheWrongType) {
    struct Case {
        const char* Body;
        bool Readable;
        int Code;
        const char* Content;
    };
    const Case cases[] = {
        {R"({"Code":404,"Content":"gone"})", true, 404, "gone"},
        {R"({"Content":"no code"})", true, 0, "no code"},
        {R"({"Code":null,"Content":null,"Other":[1,2]})", true, 0, ""},
        {R"({"Code":"200","Content":"x"})", false, 0, ""},
        {R"({"Code":200.5})", false, 0, ""},
        {R"({"Code":4294967296})", false, 0, ""},
        {R"({"Code":200,"Content":5})", false, 0, ""},
        {R"([{"Code":200}])", false, 0, ""},
        {R"({"Code":200)", false, 0, ""},
        {"", false, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Body);
        VerifyIAPResponseDTO dto{1, "untouched"};
        std::string reason;
        EXPECT_EQ(Api::FromJson(c.Body, dto, &reason), c.Readable) << reason;
        if (c.Readable) {
            EXPECT_EQ(dto.Code, c.Code);
            EXPECT_EQ(dto.Content, c.Content);
        } else {
            EXPECT_FALSE(reason.empty());
            EXPECT_EQ(dto.Code, 1);  // a failed read leaves the record as it was
        }
    }
    ConvertCurrencyResponseDTO convert;
    EXPECT_FALSE(Api::FromJson(R"({"success":true,"result":1e300})", convert));
    EXPECT_TRUE(Api::FromJson(R"({"success":true,"result":-2.5})", convert));
    EXPECT_FLOAT_EQ(convert.result, -2.5f);
    // Nesting deeper than any record is refused before the parser sees it.
    EXPECT_FALSE(Api::FromJson(std::string(200, '[') + std::string(200, ']'), convert));
}

TEST(ContractTest, ARequestNeedsEveryFieldWithItsTypeAndLimits) {
    struct Case {
        const char* Body;
        const char* Reason;
    };
    const std::string longId(257, 'x');
    const std::string tooLong = R"({"type":"google","transactionId":")" + longId + R"(","receipt":"r"})";
    const Case cases[] = {
        {R"({"transactionId":"t","receipt":"r"})", "missing key type"},
        {R"({"type":null,"transactionId":"t","receipt":"r"})", "type must be a string"},
        {R"({"type":"google","transactionId":7,"receipt":"r"})", "transactionId must be a string"},
        {R"({"type":"google","transactionId":"","receipt":"r"})", "transactionId is empty"},
        {tooLong.c_str(), "transactionId is too long"},
        {R"({"type":"google","transactionId":"t"})", "missing key receipt"},
        {"[]", "body must be a JSON object"},
        {"{", "body is not JSON"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Body);
        VerifyIAPRequestDTO dto;
        std::string reason;
        EXPECT_FALSE(Api::FromJson(c.Body, dto, &reason));
        EXPECT_EQ(reason, c.Reason);
    }
    UpdateEpisodeRequestDTO episode;
    std::string reason;
    EXPECT_FALSE(Api::FromJson(
        R"({"episodeId":"1","isCompleted":"yes","isPurchased":false,"isFirstAttempt":true,"remoteConfigVersion":"1"})",
        episode, &reason));
    EXPECT_EQ(reason, "isCompleted must be a boolean");
}

TEST(ContractTest, TheConversionQueryIsEncodedAndReadBack) {
    const ConvertCurrencyRequestDTO request{"EUR", "USD", "2.5"};
    EXPECT_EQ(ConvertCurrency::ToQuery(request), "from=EUR&to=USD&amount=2.5");
    // A value can never change the shape of the address.
    EXPECT_EQ(ConvertCurrency::ToQuery({"E&to=X", "USD", "1 2"}), "from=E%26to%3DX&to=USD&amount=1%202");

    auto lookup = [](std::initializer_list<std::pair<const char*, const char*>> params) {
        return [params](std::string_view key) -> std::optional<std::string> {
            for (const auto& [k, v] : params)
                if (key == k) return std::string(v);
            return std::nullopt;
        };
    };
    ConvertCurrencyRequestDTO read;
    ASSERT_TRUE(ConvertCurrency::FromQuery(lookup({{"from", "GBP"}, {"to", "USD"}, {"amount", "3"}}), read));
    EXPECT_EQ(read.from, "GBP");
    EXPECT_EQ(read.amount, "3");
    std::string reason;
    EXPECT_FALSE(ConvertCurrency::FromQuery(lookup({{"from", "GBP"}, {"to", "USD"}}), read, &reason));
    EXPECT_EQ(reason, "from, to and amount are required");
}
