// The animation files under anim/ and the settings files under settings/: the first byte picks
// which reader gets the rest. A bad entry is logged and skipped, a bad value falls back to its
// default; never a crash.
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "FuzzSupport.h"
#include "platform/anim/AnimationLibrary.h"
#include "platform/services/LocalAdMediationService.h"
#include "platform/services/LocalNotificationService.h"
#include "platform/services/LocalStorePurchasingService.h"
#include "platform/services/SettingsFile.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzSupport::Setup();
    if (size < 1) return 0;
    const std::string text = FuzzSupport::Text(data + 1, size - 1);
    if (data[0] % 2 == 0) {
        AnimationLibrary::Clear();
        AnimationLibrary::LoadText(text, "fuzz.json");
        AnimationLibrary::Clear();
        return 0;
    }
    static const std::string path =
        (FuzzSupport::ScratchDir() / ("velmora-fuzz-services-" + std::to_string(getpid()) + ".json"))
            .string();
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    const SettingsFile file = SettingsFile::Load(path);
    (void)file.Number("Ads", "StartSeconds", 1.0);
    (void)file.Text("backend", "Host", "");
    (void)file.Bool("notifications", "PermissionGranted", true);
    LocalAdSettings ads;
    LocalAdMediationService::LoadSettings(path, ads, nullptr);
    LocalStoreSettings store;
    LocalStorePurchasingService::LoadSettings(path, store, nullptr);
    (void)LocalNotificationService::LoadSettings(path);
    return 0;
}
