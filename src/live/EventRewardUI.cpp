#include "live/EventRewardUI.h"
#include "platform/text/Texts.h"

#include "economy/CurrencyIcons.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"

void EventRewardUI::Build() {
    CompletedBackgroundColor = UiPalette::BUTTON_GREEN_DARK;
    DefaultBackgroundColor = UiPalette::PANEL_LIGHT;
    BackgroundImage = UiFactory::CreatePanel("Background", &GetTransform(), DefaultBackgroundColor, 20.0f);
    BackgroundImage->GetRectTransform()->SetStretch();
    Transform* row = &BackgroundImage->GetTransform();
    LevelText =
        UiFactory::CreateLabel("LevelText", row, "", 42, UiPalette::TEXT_WHITE, TextAlignH::Left, true);
    LevelText->GetRectTransform()->SetFixed(RectTransform::Left, {200, 70}, {28, 0});

    RewardParent = UiFactory::CreateStretch("RewardParent", row)->GetGameObject();
    Transform* reward = &RewardParent->GetTransform();
    PrizeText =
        UiFactory::CreateLabel("PrizeText", reward, "", 42, UiPalette::TEXT_WHITE, TextAlignH::Left, true);
    PrizeText->GetRectTransform()->SetFixed(RectTransform::Left, {250, 70}, {250, 0});
    PrizeText->SpriteIcon = CurrencyIcon(Currency::Potion);
    GemRewardText = UiFactory::CreateLabel("GemRewardText", reward, "", 42, UiPalette::TEXT_WHITE,
                                           TextAlignH::Left, true);
    GemRewardText->GetRectTransform()->SetFixed(RectTransform::Left, {200, 70}, {520, 0});
    GemRewardText->SpriteIcon = CurrencyIcon(Currency::Gem);

    CompletedParent = UiFactory::CreateStretch("CompletedParent", row)->GetGameObject();
    Image* check = UiFactory::CreateIcon("Check", &CompletedParent->GetTransform(), IconKind::Check, 56);
    check->GetRectTransform()->SetFixed(RectTransform::Right, {56, 56}, {-30, 0});
    Text* done = UiFactory::CreateLabel("CompletedText", &CompletedParent->GetTransform(),
                                        Texts::Get("events.reward.cleared"), 40, UiPalette::TEXT_WHITE,
                                        TextAlignH::Right, true);
    done->GetRectTransform()->SetFixed(RectTransform::Right, {260, 70}, {-100, 0});
    CompletedParent->SetActive(false);
}

void EventRewardUI::SetData(int level, int tier) {
    LevelText->SetText(Texts::Format("events.reward.level", {{"level", std::to_string(level)}}));
    PrizeText->SetText("<sprite=0> " + std::to_string(tier * level * 10));
    GemRewardText->SetText("<sprite=0> " + std::to_string(level));
}

void EventRewardUI::SetCompleted(bool completed) {
    BackgroundImage->SetColor(completed ? CompletedBackgroundColor : DefaultBackgroundColor);
    CompletedParent->SetActive(completed);
    RewardParent->SetActive(!completed);
}
