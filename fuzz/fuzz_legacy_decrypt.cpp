// The legacy encrypted form: any text either fails to decrypt or decrypts to valid UTF-8.
#include <cstdlib>

#include "FuzzSupport.h"
#include "economy/EncryptionHelper.h"

namespace {
bool IsUtf8(const std::string& s) {
    size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        const size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (n == 0 || i + n > s.size()) return false;
        for (size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) >> 6) != 2) return false;
        i += n;
    }
    return true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzSupport::Setup();
    auto plain = EncryptionHelper::Decrypt(FuzzSupport::Text(data, size));
    if (plain && !IsUtf8(*plain)) std::abort();
    return 0;
}
