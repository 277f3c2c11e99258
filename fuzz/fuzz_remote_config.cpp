// Remote configuration, from a file or in the backend's answer body: any content is either refused
// or gives values; the difficulty table text read from it is parsed within the same limits.
#include <unistd.h>

#include <cstdio>
#include <map>

#include "FuzzSupport.h"
#include "economy/DifficultyJSON.h"
#include "platform/services/LocalAnalyticsService.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzSupport::Setup();
    static const std::string path = "/tmp/velmora-fuzz-remote-" + std::to_string(::getpid()) + ".json";
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    std::map<std::string, std::string> values;
    std::string error;
    LocalAnalyticsService::LoadRemoteValues(path, values, &error);
    // The same values as the backend's answer body.
    std::map<std::string, std::string> answered;
    LocalAnalyticsService::ParseRemoteValues(FuzzSupport::Text(data, size), answered);
    DifficultyJSON table;
    for (const auto& [key, value] : values) DifficultyJSON::TryParse(value, table);
    DifficultyJSON::TryParse(FuzzSupport::Text(data, size), table);
    return 0;
}
