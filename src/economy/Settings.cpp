#include "economy/Settings.h"

#include <nlohmann/json.hpp>

#include "economy/BuyAmount.h"
#include "economy/NotationStyle.h"
#include "economy/RecordJson.h"
#include "platform/core/DisplayOptions.h"
#include "platform/text/Texts.h"

std::string Settings::ToJson() const {
    nlohmann::ordered_json root = nlohmann::ordered_json::object();
    root["IsSoundMuted"] = IsSoundMuted;
    root["IsVibrateMuted"] = IsVibrateMuted;
    root["Notation"] = Notation;
    root["TextScale"] = TextScale;
    root["ColorBlindPalette"] = ColorBlindPalette;
    root["ReducedMotion"] = ReducedMotion;
    root["FrameCap"] = FrameCap;
    root["BuyAmount"] = BuyAmount;
    root["HoldHintShown"] = HoldHintShown;
    root["Language"] = Language;
    return root.dump();
}

std::optional<Settings> Settings::FromJson(const std::string& text, std::string* error) {
    Settings settings;
    if (!RecordJson::ReadObject(text, error, [&](const RecordJson::Json& root, RecordJson::Reader& reader) {
            reader.Member(root, "IsSoundMuted", settings.IsSoundMuted);
            reader.Member(root, "IsVibrateMuted", settings.IsVibrateMuted);
            reader.Member(root, "Notation", settings.Notation);
            reader.Member(root, "TextScale", settings.TextScale);
            reader.Member(root, "ColorBlindPalette", settings.ColorBlindPalette);
            reader.Member(root, "ReducedMotion", settings.ReducedMotion);
            reader.Member(root, "FrameCap", settings.FrameCap);
            reader.Member(root, "BuyAmount", settings.BuyAmount);
            reader.Member(root, "HoldHintShown", settings.HoldHintShown);
            reader.Member(root, "Language", settings.Language);
        }))
        return std::nullopt;
    return settings;
}

std::vector<std::string> Settings::RepairRanges() {
    const Settings defaults;
    std::vector<std::string> repaired;
    if (!NotationStyles::Parse(Notation)) {
        repaired.push_back("Unknown notation style \"" + Notation + "\" in the settings; using standard");
        Notation = defaults.Notation;
    }
    if (TextScale < DisplayOptions::MIN_TEXT_SCALE || TextScale > DisplayOptions::MAX_TEXT_SCALE) {
        repaired.push_back("Text scale " + std::to_string(TextScale) +
                           " in the settings is outside 100-150; using 100");
        TextScale = defaults.TextScale;
    }
    if (FrameCap < DisplayOptions::MIN_FRAME_CAP || FrameCap > DisplayOptions::MAX_FRAME_CAP) {
        repaired.push_back("Frame cap " + std::to_string(FrameCap) +
                           " in the settings is outside 30-240; using 60");
        FrameCap = defaults.FrameCap;
    }
    if (!BuyAmounts::Parse(BuyAmount)) {
        repaired.push_back("Unknown buy amount \"" + BuyAmount + "\" in the settings; using x1");
        BuyAmount = defaults.BuyAmount;
    }
    if (!Language.empty() && !Texts::IsKnown(Language)) {
        repaired.push_back("Unknown language \"" + Language + "\" in the settings; following the device");
        Language = defaults.Language;
    }
    return repaired;
}
