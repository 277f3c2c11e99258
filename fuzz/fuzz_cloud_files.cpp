// What cloud save and the profile file read from outside: a profile file (an import, a pending
// restore), a fetch answer as the game checks it, and the upload, fetch and join bodies as the backend
// reads and checks them. The first byte picks the input. Besides never crashing: a file that reads is
// written back to the same records, and an import that is refused leaves the store exactly as it was.
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "api/CloudFetch.h"
#include "api/CloudJoin.h"
#include "api/CloudPayload.h"
#include "api/CloudUpload.h"
#include "api/ProfileFile.h"
#include "api/RecoveryCode.h"
#include "platform/storage/MemoryKeyValueStore.h"
#include "services/CloudSaveClient.h"
#include "services/ProfileTransfer.h"

namespace {

void ProfileFileInput(const std::string& text) {
    std::string reason;
    std::optional<ProfileFile> file = ProfileFile::Read(text, &reason);
    if (file) {
        (void)ProfileTransfer::SummaryOf(*file);
        std::optional<ProfileFile> again = ProfileFile::Read(file->Write(), &reason);
        if (!again || again->Records != file->Records) std::abort();
    }
    MemoryKeyValueStore store;
    store.Set("current_user", "{\"RunCount\":1}");
    store.Set("current_user_hash", "0");
    store.Flush();
    const auto keys = store.Keys();
    if (!ProfileTransfer::Import(store, text, &reason)) {
        if (store.Keys() != keys || store.GetString("current_user") != "{\"RunCount\":1}") std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzSupport::Setup();
    if (size < 1) return 0;
    const std::string body = FuzzSupport::Text(data + 1, size - 1);
    switch (data[0] % 4) {
        case 0:
            ProfileFileInput(body);
            break;
        case 1: {
            CloudFetchResponseDTO answer;
            if (Api::FromJson(body, answer)) {
                std::string reason;
                if (std::optional<ProfileFile> file = CloudSaveClient::FileOf(answer, &reason))
                    (void)ProfileTransfer::Check(*file);
            }
            break;
        }
        case 2: {
            CloudUploadRequestDTO upload;
            if (Api::FromJson(body, upload)) {
                (void)RecoveryCode::Normalize(upload.code);
                (void)CloudPayload::Check(upload);
            }
            break;
        }
        default: {
            CloudFetchRequestDTO fetch;
            if (Api::FromJson(body, fetch)) (void)RecoveryCode::Normalize(fetch.code);
            CloudJoinRequestDTO join;
            if (Api::FromJson(body, join)) (void)RecoveryCode::Normalize(join.code);
            break;
        }
    }
    return 0;
}
