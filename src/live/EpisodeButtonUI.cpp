#include "live/EpisodeButtonUI.h"
#include "platform/text/Texts.h"

#include "economy/CurrencyIcons.h"
#include "economy/UserController.h"
#include "gameui/PWPopupController.h"
#include "live/EpisodeArt.h"
#include "live/EpisodePopup.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"

void EpisodeButtonUI::Build() {
    Transform* root = &GetTransform();
    Image* face = UiFactory::CreatePanel("Face", root, UiPalette::PANEL_INSET, 36.0f);
    face->GetRectTransform()->SetStretch();
    face->RaycastTarget = true;
    OpenButton = face->GetGameObject()->AddComponent<::Button>();
    OpenButton->OnClick.Subscribe([this] { OnButtonClicked(); }).Release();

    Transform* inside = &face->GetTransform();
    EpisodeImage = UiFactory::CreatePanel("EpisodeImage", inside, UiPalette::GOLD, 28.0f);
    EpisodeImage->GetRectTransform()->SetFixed(RectTransform::Left, {200, 200}, {30, 0});
    Image* crest = UiFactory::CreateIcon("Crest", &EpisodeImage->GetTransform(), IconKind::Lightning, 120);
    crest->GetRectTransform()->SetFixed(RectTransform::Center, {120, 120});
    // Three lines, each with room for the largest text scale.
    EpisodeTitleText = UiFactory::CreateLabel("EpisodeTitleText", inside, "", 56, UiPalette::TEXT_WHITE,
                                              TextAlignH::Left, true);
    EpisodeTitleText->GetRectTransform()->SetFixed(RectTransform::TopLeft, {570, 100}, {260, -18});
    HighestLevelText =
        UiFactory::CreateLabel("HighestLevelText", inside, "", 40, UiPalette::TEXT_MUTED, TextAlignH::Left);
    HighestLevelText->GetRectTransform()->SetFixed(RectTransform::Left, {570, 72}, {260, 0});
    CrownMultiplierText = UiFactory::CreateLabel("CrownMultiplierText", inside, "", 44, UiPalette::GOLD,
                                                 TextAlignH::Left, true);
    CrownMultiplierText->GetRectTransform()->SetFixed(RectTransform::BottomLeft, {570, 80}, {260, 18});
    for (Text* line : {EpisodeTitleText, HighestLevelText, CrownMultiplierText}) UiFactory::FitLine(line);
    CrownMultiplierText->SpriteIcon = CurrencyIcon(Currency::Crown);
}

void EpisodeButtonUI::Init() {
    UpdateUI();
}

void EpisodeButtonUI::UpdateUI() {
    const UserController* user = &_user;
    const int episode = user->GetCurrentEpisode();
    const auto& best = user->GetCurrentUser().EpisodeHighestLevels;
    const int level =
        static_cast<size_t>(episode - 1) < best.size() ? best[static_cast<size_t>(episode - 1)] : 1;
    if (HighestLevelText)
        HighestLevelText->SetText(Texts::Format("episode.highest_level", {{"level", std::to_string(level)}}));
    if (EpisodeTitleText)
        EpisodeTitleText->SetText(Texts::Format("episode.title", {{"episode", std::to_string(episode)}}));
    EpisodeArt::Paint(EpisodeImage, _resources, episode);
    if (CrownMultiplierText) CrownMultiplierText->SetText(EpisodeArt::CrownMultiplierText(Economy, episode));
}

void EpisodeButtonUI::OnButtonClicked() {
    _popups.Show<EpisodePopup>([this] { UpdateUI(); }, Economy);
}
