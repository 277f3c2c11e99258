#pragma once
// The game's side of the cloud-save endpoints over the HTTP client: it deflates and signs off a
// profile file for upload, and checks a fetched one (its SHA-256, its size once inflated, the file's
// own checksum) before anyone may use it. Answers arrive during the client's Poll, like every request.

#include <functional>
#include <optional>
#include <string>

#include "api/CloudFetch.h"
#include "api/CloudJoin.h"
#include "api/CloudUpload.h"
#include "api/CloudVersions.h"
#include "api/ProfileFile.h"

class CloudIdentity;
class HttpClient;

class CloudSaveClient {
public:
    /// `backend` is the server's base address ("http://127.0.0.1:8080").
    CloudSaveClient(HttpClient& http, std::string backend) : _http(http), _backend(std::move(backend)) {}

    /// What a fetch brought: the answer, and the file when it arrived whole.
    struct Fetched {
        CloudFetchResponseDTO Answer;
        std::optional<ProfileFile> File;
        /// Why there is no file ("" when there is one).
        std::string Reason;
    };

    /// The upload request for `file` (nullopt with `reason` when it is too large to send).
    static std::optional<CloudUploadRequestDTO> UploadRequest(const CloudIdentity& identity,
                                                              const ProfileFile& file, std::string* reason);
    /// The file a fetch answer carries, checked; nullopt with `reason` when it is damaged.
    static std::optional<ProfileFile> FileOf(const CloudFetchResponseDTO& answer, std::string* reason);

    void Upload(const CloudUploadRequestDTO& request,
                std::function<void(const CloudUploadResponseDTO&)> done);
    /// By recovery code (`code` set) or the install's own save (`code` empty); `version` 0: the newest.
    void Fetch(const CloudIdentity& identity, const std::string& code, int version,
               std::function<void(const Fetched&)> done);
    /// Lets the install upload to `code` from now on (the step after a restore by code was chosen).
    void Join(const CloudIdentity& identity, const std::string& code,
              std::function<void(const CloudJoinResponseDTO&)> done);
    void Versions(const CloudIdentity& identity, std::function<void(const CloudVersionsResponseDTO&)> done);

private:
    void Post(const char* path, std::string body,
              std::function<void(int status, const std::string& body)> done);

    HttpClient& _http;
    std::string _backend;
};
