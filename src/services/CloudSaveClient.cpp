#include "services/CloudSaveClient.h"

#include "platform/compress/Compression.h"
#include "platform/crypto/Crypto.h"
#include "platform/net/HttpClient.h"
#include "services/CloudIdentity.h"

std::optional<CloudUploadRequestDTO> CloudSaveClient::UploadRequest(const CloudIdentity& identity,
                                                                    const ProfileFile& file,
                                                                    std::string* reason) {
    const std::string raw = file.Write();
    std::optional<std::string> deflated = Compression::Deflate(raw);
    if (!deflated) {
        if (reason) *reason = "the profile could not be compressed";
        return std::nullopt;
    }
    CloudUploadRequestDTO r;
    r.installId = identity.InstallId();
    r.secret = identity.Secret();
    r.code = identity.Code();
    r.baseVersion = identity.BaseVersion();
    r.formatVersion = ProfileFile::FORMAT_VERSION;
    r.summary = file.Summary;
    r.rawSize = static_cast<int>(raw.size());
    r.payloadSha256 = Crypto::Sha256Hex(*deflated).value_or("");
    r.payload = Crypto::Base64Encode(Crypto::Bytes(deflated->begin(), deflated->end()));
    if (raw.size() > static_cast<std::size_t>(CloudContract::MAX_RAW_SIZE) ||
        r.payload.size() > CloudContract::MAX_PAYLOAD_TEXT) {
        if (reason) *reason = "the profile is too large to upload";
        return std::nullopt;
    }
    return r;
}

std::optional<ProfileFile> CloudSaveClient::FileOf(const CloudFetchResponseDTO& a, std::string* reason) {
    auto fail = [reason](const char* why) -> std::optional<ProfileFile> {
        if (reason) *reason = why;
        return std::nullopt;
    };
    if (a.Code != 200) return fail("no save came");
    if (a.formatVersion != ProfileFile::FORMAT_VERSION) return fail("the save is of an unsupported version");
    std::optional<Crypto::Bytes> bytes = Crypto::Base64Decode(a.payload);
    if (!bytes) return fail("the download is damaged");
    const std::string deflated(bytes->begin(), bytes->end());
    if (Crypto::Sha256Hex(deflated).value_or("") != a.payloadSha256) return fail("the download is damaged");
    std::optional<std::string> raw =
        Compression::Inflate(deflated, static_cast<std::size_t>(CloudContract::MAX_RAW_SIZE));
    if (!raw || raw->size() != static_cast<std::size_t>(a.rawSize)) return fail("the download is damaged");
    return ProfileFile::Read(*raw, reason);
}

void CloudSaveClient::Post(const char* path, std::string body,
                           std::function<void(int status, const std::string& body)> done) {
    HttpRequest request;
    request.Method = HttpRequest::Verb::Post;
    request.Url = _backend + path;
    request.Headers = {{"Content-Type", "application/json; charset=UTF-8"}};
    request.Body = std::move(body);
    request.TimeoutMs = 20000;
    _http.Send(request, [done = std::move(done)](const HttpResponse& response) {
        done(static_cast<int>(response.Status), response.Body);
    });
}

void CloudSaveClient::Upload(const CloudUploadRequestDTO& request,
                             std::function<void(const CloudUploadResponseDTO&)> done) {
    Post(CloudUpload::PATH, Api::ToJson(request),
         [done = std::move(done)](int status, const std::string& body) {
             CloudUploadResponseDTO answer;
             if (!Api::FromJson(body, answer) || answer.Code == 0) answer.Code = status;
             done(answer);
         });
}

void CloudSaveClient::Join(const CloudIdentity& identity, const std::string& code,
                           std::function<void(const CloudJoinResponseDTO&)> done) {
    const CloudJoinRequestDTO request{identity.InstallId(), identity.Secret(), code};
    Post(CloudJoin::PATH, Api::ToJson(request),
         [done = std::move(done)](int status, const std::string& body) {
             CloudJoinResponseDTO answer;
             if (!Api::FromJson(body, answer) || answer.Code == 0) {
                 const int known = answer.Code == 0 ? status : answer.Code;
                 answer = {};
                 answer.Code = known;
             }
             if (answer.Code != 200 && answer.Content.empty()) answer.Content = "the backend did not answer";
             done(answer);
         });
}

void CloudSaveClient::Fetch(const CloudIdentity& identity, const std::string& code, int version,
                            std::function<void(const Fetched&)> done) {
    const CloudFetchRequestDTO request{identity.InstallId(), identity.Secret(), code, version};
    Post(CloudFetch::PATH, Api::ToJson(request),
         [done = std::move(done)](int status, const std::string& body) {
             Fetched fetched;
             if (!Api::FromJson(body, fetched.Answer) || fetched.Answer.Code == 0)
                 fetched.Answer.Code = status;
             if (fetched.Answer.Code == 200) {
                 fetched.File = FileOf(fetched.Answer, &fetched.Reason);
             } else {
                 fetched.Reason =
                     fetched.Answer.Content.empty() ? "the backend did not answer" : fetched.Answer.Content;
             }
             done(fetched);
         });
}

void CloudSaveClient::Versions(const CloudIdentity& identity,
                               std::function<void(const CloudVersionsResponseDTO&)> done) {
    const CloudVersionsRequestDTO request{identity.InstallId(), identity.Secret()};
    Post(CloudVersions::PATH, Api::ToJson(request),
         [done = std::move(done)](int status, const std::string& body) {
             CloudVersionsResponseDTO answer;
             if (!Api::FromJson(body, answer) || answer.Code == 0) answer.Code = status;
             done(answer);
         });
}
