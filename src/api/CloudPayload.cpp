#include "api/CloudPayload.h"

#include <optional>

#include "api/ProfileFile.h"
#include "platform/compress/Compression.h"
#include "platform/crypto/Crypto.h"

namespace CloudPayload {

std::string Check(const CloudUploadRequestDTO& r) {
    if (r.formatVersion != ProfileFile::FORMAT_VERSION) {
        return "unsupported save version " + std::to_string(r.formatVersion);
    }
    if (r.rawSize <= 0 || r.rawSize > CloudContract::MAX_RAW_SIZE) return "wrong size";
    std::optional<Crypto::Bytes> bytes = Crypto::Base64Decode(r.payload);
    if (!bytes) return "payload is not Base64";
    const std::string deflated(bytes->begin(), bytes->end());
    if (Crypto::Sha256Hex(deflated).value_or("") != r.payloadSha256) return "hash mismatch";
    std::optional<std::string> raw =
        Compression::Inflate(deflated, static_cast<std::size_t>(CloudContract::MAX_RAW_SIZE));
    if (!raw) return "payload is not deflated data within the size limit";
    if (raw->size() != static_cast<std::size_t>(r.rawSize)) return "wrong size";
    std::string reason;
    if (!ProfileFile::Read(*raw, &reason)) return reason;
    return "";
}

}  // namespace CloudPayload
