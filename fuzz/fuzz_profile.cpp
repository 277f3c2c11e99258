// The stored profile: any text (its hash made to match) is read without a crash or a hang; a text
// that reads writes back and reads again to the same record, and the bounds hold it within limits.
#include <cstdlib>

#include "FuzzSupport.h"
#include "economy/User.h"
#include "economy/UserBounds.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzSupport::Setup();
    std::string error;
    std::optional<User> user = User::FromJson(FuzzSupport::Text(data, size), &error);
    if (!user) return 0;
    UserBounds::Apply(*user, nullptr);
    if (user->Nickname.size() > UserBounds::NICKNAME_MAX_BYTES) std::abort();
    const std::string text = user->ToJson();
    std::optional<User> again = User::FromJson(text, &error);
    if (!again || again->ToJson() != text) std::abort();
    return 0;
}
