// The backend's answers as the game reads them: the purchase check, the episode report, the currency
// conversion and the remote configuration. The first byte picks the answer; any body gives a record
// (empty when it does not read), never a crash.
#include <map>
#include <string>

#include "FuzzSupport.h"
#include "platform/services/LocalAnalyticsService.h"
#include "services/NetworkController.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzSupport::Setup();
    if (size < 1) return 0;
    const std::string body = FuzzSupport::Text(data + 1, size - 1);
    switch (data[0] % 4) {
        case 0:
            (void)NetworkController::ReadVerifyAnswer(body);
            break;
        case 1:
            (void)NetworkController::ReadUpdateEpisodeAnswer(body);
            break;
        case 2:
            (void)NetworkController::ReadConvertAnswer(body);
            break;
        default: {
            std::map<std::string, std::string> values;
            (void)LocalAnalyticsService::ParseRemoteValues(body, values);
            break;
        }
    }
    return 0;
}
