#include "shell/HelpPopupLayout.h"
#include "platform/text/Texts.h"

#include "gameui/PopupLayout.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"

namespace HelpPopupLayout {

Text* Build(GameObject* root, const std::string& title, const std::string& body,
            std::function<void()> onClaim) {
    Button* close = nullptr;
    GameObject* panel = PopupLayout::Frame(root, title, {900, 900}, &close);
    Transform* inside = &panel->GetTransform();
    close->OnClick.Subscribe(onClaim).Release();
    Text* text = UiFactory::CreateLabel("Body", inside, body, 42, UiPalette::TEXT_WHITE);
    text->GetRectTransform()->SetFixed(RectTransform::Top, {800, 340}, {0, -190});
    text->BestFit = true;
    Text* reward =
        UiFactory::CreateLabel("RewardText", inside, "", 72, UiPalette::GOLD, TextAlignH::Center, true);
    reward->GetRectTransform()->SetFixed(RectTransform::Center, {700, 120}, {0, -150});
    UiFactory::FitLine(reward);
    Button* claim = UiFactory::CreateButton("ClaimButton", inside, Texts::Get("popup.claim"),
                                            ButtonStyle::Green, {400, 150});
    UiFactory::RectOf(claim)->SetFixed(RectTransform::Bottom, {400, 150}, {0, 70});
    claim->OnClick.Subscribe(std::move(onClaim)).Release();
    return reward;
}

}  // namespace HelpPopupLayout
