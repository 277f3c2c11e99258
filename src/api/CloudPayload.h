#pragma once
// The file an upload carries, checked before anyone keeps it: its format version, its size, the
// Base64, the SHA-256 of the deflated bytes, the size once inflated (bounded, so a small body cannot
// inflate without end) and the profile file's own checksum.

#include <string>

#include "api/CloudUpload.h"

namespace CloudPayload {
/// Why the upload's file cannot be kept ("hash mismatch", "wrong size", ...), or "" when it can.
std::string Check(const CloudUploadRequestDTO& r);
}  // namespace CloudPayload
