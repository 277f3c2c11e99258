// The stored run: any text is read and validated without a crash; a run that passes validation has a
// living army within the limit, and writes back to the same text.
#include <cstdlib>

#include "FuzzSupport.h"
#include "battle/RunSave.h"
#include "economy/GameResources.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzSupport::Setup();
    static GameResources* resources = [] {
        auto* r = new GameResources();
        r->Load(VELMORA_SOURCE_DATA_DIR);
        return r;
    }();
    std::string error;
    std::optional<WorldModel> model = WorldModel::FromJson(FuzzSupport::Text(data, size), &error);
    if (!model) return 0;
    constexpr int LIMIT = 40;
    if (!RunSave::Validate(*model, LIMIT, *resources).empty()) return 0;
    if (model->ArmySize() <= 0 || model->ArmySize() > LIMIT) std::abort();
    const std::string text = model->ToJson();
    std::optional<WorldModel> again = WorldModel::FromJson(text, &error);
    if (!again || again->ToJson() != text) std::abort();
    return 0;
}
