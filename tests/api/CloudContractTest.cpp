// The cloud-save records and the two formats they carry: the recovery code (its check symbol catches
// every single mistyped symbol and every swap of two neighbours) and the profile file (a damaged or
// unknown file is refused with its reason).

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "api/CloudFetch.h"
#include "api/CloudUpload.h"
#include "api/CloudVersions.h"
#include "api/ProfileFile.h"
#include "api/RecoveryCode.h"

namespace {
const std::string ALPHABET = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
}

TEST(CloudContractTest, RecordsReadBackWhole) {
    CloudUploadRequestDTO up{"id", "secret", "CODE", 4, 1, {2, 17, 9, "1.5K"}, 120, "ab", "eJw="};
    CloudUploadRequestDTO upBack;
    std::string reason;
    ASSERT_TRUE(Api::FromJson(Api::ToJson(up), upBack, &reason)) << reason;
    EXPECT_EQ(upBack.baseVersion, 4);
    EXPECT_EQ(upBack.summary.bestLevel, 17);
    EXPECT_EQ(upBack.summary.crowns, "1.5K");
    EXPECT_EQ(upBack.payload, "eJw=");

    // The code is optional in a fetch (an install fetching its own save), the rest is required.
    CloudFetchRequestDTO fetch;
    ASSERT_TRUE(Api::FromJson(R"({"installId":"i","secret":"s","version":0})", fetch, &reason)) << reason;
    EXPECT_TRUE(fetch.code.empty());
    EXPECT_FALSE(Api::FromJson(R"({"installId":"i","version":0})", fetch, &reason));
    EXPECT_EQ(reason, "missing key secret");

    CloudVersionsResponseDTO list{
        200, "found", "C", {{3, 1, true, "1800000000000", {1, 5, 2, "10"}}, {1, 0, false, "1", {}}}};
    CloudVersionsResponseDTO listBack;
    ASSERT_TRUE(Api::FromJson(Api::ToJson(list), listBack, &reason)) << reason;
    ASSERT_EQ(listBack.versions.size(), 2u);
    EXPECT_TRUE(listBack.versions[0].isBranch);
    EXPECT_EQ(listBack.versions[0].baseVersion, 1);
    EXPECT_EQ(listBack.versions[0].uploadedAtMs, "1800000000000");
    EXPECT_EQ(listBack.versions[0].summary.bestLevel, 5);
    EXPECT_FALSE(Api::FromJson(R"({"Code":200,"versions":{}})", listBack, &reason));
    EXPECT_EQ(listBack.versions.size(), 2u) << "a bad answer leaves the record alone";
}

TEST(CloudContractTest, RecoveryCodesAreGroupedAndTheirCheckCatchesTypos) {
    std::set<std::string> made;
    for (int i = 0; i < 50; ++i) {
        std::optional<std::string> code = RecoveryCode::Make();
        ASSERT_TRUE(code);
        ASSERT_EQ(code->size(), 14u);
        EXPECT_EQ((*code)[4], '-');
        EXPECT_EQ((*code)[9], '-');
        EXPECT_EQ(RecoveryCode::Normalize(*code), code);
        made.insert(*code);
    }
    EXPECT_EQ(made.size(), 50u);

    const std::string code = *RecoveryCode::WithCheck("7KQ2M9XD40R");
    std::string symbols;
    for (char c : code) {
        if (c != '-') symbols += c;
    }
    for (std::size_t i = 0; i < symbols.size(); ++i) {
        for (char other : ALPHABET) {
            if (other == symbols[i]) continue;
            std::string typo = symbols;
            typo[i] = other;
            EXPECT_FALSE(RecoveryCode::Normalize(typo)) << typo;
        }
        if (i + 1 < symbols.size() && symbols[i] != symbols[i + 1]) {
            std::string swapped = symbols;
            std::swap(swapped[i], swapped[i + 1]);
            EXPECT_FALSE(RecoveryCode::Normalize(swapped)) << swapped;
        }
    }

    struct Case {
        std::string Typed;
        bool Accepted;
    } cases[] = {
        {symbols, true},
        {" " + code.substr(0, 4) + " " + code.substr(5) + " ", true},
        {[&] {
             std::string lower = code;
             for (char& c : lower) c = static_cast<char>(std::tolower(c));
             return lower;
         }(),
         true},
        {code.substr(0, 13), false},
        {code + "0", false},
        {code.substr(0, 13) + "U", false},
        {"", false},
        {std::string(100, '0'), false},
    };
    for (const Case& c : cases) {
        std::optional<std::string> normal = RecoveryCode::Normalize(c.Typed);
        EXPECT_EQ(normal.has_value(), c.Accepted) << "'" << c.Typed << "'";
        if (c.Accepted) {
            EXPECT_EQ(*normal, code);
        }
    }
    // O, I and L read as the digits they look like.
    EXPECT_EQ(RecoveryCode::Normalize("O0OO-IL11-0000"), RecoveryCode::Normalize("0000-1111-0000"));
}

TEST(CloudContractTest, AProfileFileReadsBackAndADamagedOneIsRefused) {
    ProfileFile file;
    file.Records["current_user"] = R"({"RunCount":3,"Nickname":"é \"q\"\n"})";
    file.Records["current_user_hash"] = std::string(64, 'f');
    file.Summary = {2, 31, 3, "12.5K"};
    const std::string text = file.Write();
    EXPECT_EQ(text.rfind("velmora-profile 1\nsha256 ", 0), 0u);

    std::string reason;
    std::optional<ProfileFile> back = ProfileFile::Read(text, &reason);
    ASSERT_TRUE(back) << reason;
    EXPECT_EQ(back->Records, file.Records);
    EXPECT_EQ(back->Summary.bestLevel, 31);
    EXPECT_EQ(back->Summary.crowns, "12.5K");

    std::string flipped = text;
    flipped[text.find("RunCount") + 11] = '9';
    std::string future = text;
    future.replace(0, 17, "velmora-profile 2");
    struct Case {
        const char* Name;
        std::string Text;
        std::string Reason;
    } cases[] = {
        {"one changed digit", flipped, "checksum mismatch: the file is damaged"},
        {"cut short", text.substr(0, text.size() - 20), "checksum mismatch: the file is damaged"},
        {"a newer format", future, "unsupported profile version 2"},
        {"another file", "PNG\n...", "not a profile file"},
        {"empty", "", "not a profile file"},
        {"no checksum line", "velmora-profile 1\n{}\n", "the file has no checksum"},
    };
    for (const Case& c : cases) {
        reason.clear();
        EXPECT_FALSE(ProfileFile::Read(c.Text, &reason)) << c.Name;
        EXPECT_EQ(reason, c.Reason) << c.Name;
    }
}
