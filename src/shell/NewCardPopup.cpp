#include "shell/NewCardPopup.h"
#include "economy/CatalogueTexts.h"
#include "platform/text/Texts.h"

#include <string>

#include "economy/CardData.h"
#include "economy/CardRarity.h"
#include "economy/DescriptionText.h"
#include "economy/EconomyController.h"
#include "economy/GameResources.h"
#include "economy/GameUtilities.h"
#include "economy/Methods.h"
#include "economy/UserController.h"
#include "gameui/PWPopupController.h"
#include "gameui/PopupLayout.h"
#include "gameui/PopupTemplate.h"
#include "platform/core/GameObject.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/HorizontalLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"
#include "shell/CardElementUI.h"

namespace {
constexpr Color NEW_LABEL_COLOR = Color::Rgb8(221, 253, 35);

// Tweens only the alpha, so the graphic keeps its colour. The getter and setter hold a raw
// pointer, and the graphic is also named as the tween's target.
TweenHandle Fade(Graphic* graphic, float to, float seconds) {
    return Tweens::To([graphic] { return graphic->GetColor().a; },
                      [graphic](float a) { graphic->SetAlpha(a); }, to, seconds)
        .SetTarget(*graphic);
}
}  // namespace

Prefab NewCardPopup::Template(const MenuContext& context) {
    return PopupTemplate<NewCardPopup>("NewCardPopup", MenuContext(context));
}

void NewCardPopup::Init(Action onComplete) {
    // Shows whatever the Card field holds, so a caller of this overload sets Card first.
    Init(std::move(onComplete), Card);
}

void NewCardPopup::Init(Action onComplete, CardEnum card) {
    WriteCrashLog("NewCardPopup Opened");
    _callback = std::move(onComplete);
    Card = card;
    const CardData& data = _context.GameResources->GetCardData(card);
    const int copies =
        _context.UserController->GetCurrentUser().CardCountDictionary.GetOr(CardEnumName(card), 0);
    _starCount = GameUtilities::GetCardStarCount(copies);

    EnsureRoot();
    Button* close = nullptr;
    GameObject* panel =
        PopupLayout::Frame(GetGameObject(), Texts::Get("cards.new.title"), {900, 1300}, &close);
    Transform* inside = &panel->GetTransform();
    close->OnClick.Subscribe([this] { OnCloseButtonClicked(); }).Release();

    Image* burst =
        UiFactory::CreateImage("Particles", inside, CardElementUI::RarityColor(data.Rarity).WithAlpha(0.35f));
    burst->Shape = ImageShape::Circle;
    burst->GetRectTransform()->SetFixed(RectTransform::Center, {420, 420}, {0, 190});
    burst->RaycastTarget = false;
    ParticleTransform = &burst->GetTransform();

    RectTransform* cardRect = UiFactory::CreateRect("Card", inside);
    cardRect->SetFixed(RectTransform::Center, {420, 560}, {0, 190});
    CardCanvasGroup = cardRect->GetGameObject()->AddComponent<CanvasGroup>();
    Image* face = UiFactory::CreatePanel("Face", &cardRect->GetTransform(),
                                         CardElementUI::DefaultBackgroundColor, 34.0f);
    face->GetRectTransform()->SetStretch();
    face->OutlineColor = CardElementUI::RarityColor(data.Rarity);
    face->OutlineWidth = 8.0f;
    CardImage = UiFactory::CreateIcon("CardImage", &face->GetTransform(), CardElementUI::CardIcon(card), 250);
    CardImage->GetRectTransform()->SetFixed(RectTransform::Top, {250, 250}, {0, -50});
    CardImage->SetColor(UiPalette::TEXT_WHITE);
    CardTitleText = UiFactory::CreateLabel("CardTitle", &face->GetTransform(), CatalogueTexts::Title(data),
                                           58, UiPalette::TEXT_WHITE, TextAlignH::Center, true);
    CardTitleText->GetRectTransform()->SetHorizontalStretch(0.0f, 80, 140, 16, 16);
    CardTitleText->BestFit = true;
    RectTransform* stars = UiFactory::CreateRect("StarParent", &face->GetTransform());
    stars->SetHorizontalStretch(0.0f, 50, 60, 20, 20);
    auto* layout = stars->GetGameObject()->AddComponent<HorizontalLayoutGroup>();
    layout->ChildAlignment = TextAnchor::MiddleCenter;
    layout->Spacing = 4;
    StarParent = &stars->GetTransform();
    for (int i = 0; i < _starCount; ++i)
        UiFactory::CreateIcon("Star", StarParent, IconKind::Star, 50)->SetColor(UiPalette::GOLD);

    RarityText = UiFactory::CreateLabel(
        "RarityText", inside, Texts::Get(std::string("cards.rarity.") + CardRarityName(data.Rarity)), 64,
        UiPalette::TEXT_WHITE, TextAlignH::Center, true);
    RarityText->GetRectTransform()->SetFixed(RectTransform::Center, {600, 90}, {0, -200 + RarityTextStartY});
    NewText = UiFactory::CreateLabel("NewText", inside, Texts::Get("cards.new.badge"), 60, NEW_LABEL_COLOR,
                                     TextAlignH::Center, true);
    NewText->GetRectTransform()->SetFixed(RectTransform::Center, {300, 80}, {250, 460});
    const BigAmount value = EconomyController::GetCardValue(_starCount - 1, data);
    DescriptionText =
        UiFactory::CreateLabel("Description", inside,
                               DescriptionText::WithValue(CatalogueTexts::Description(data),
                                                          Methods::NotateFloat(value, data.ValueFraction)),
                               46, UiPalette::TEXT_WHITE);
    DescriptionText->GetRectTransform()->SetHorizontalStretch(0.0f, 140, 220, 60, 60);

    Button* claim = UiFactory::CreateButton("ClaimButton", inside, Texts::Get("popup.claim"),
                                            ButtonStyle::Green, {420, 140});
    UiFactory::RectOf(claim)->SetFixed(RectTransform::Bottom, {420, 140}, {0, 60});
    claim->OnClick.Subscribe([this] { OnClaimButtonClicked(); }).Release();
    ClaimButtonTransform = &claim->GetTransform();

    PlayReveal(copies == 1);
}

void NewCardPopup::PlayReveal(bool isFirstCopy) {
    // Everything starts hidden and comes in one after the other.
    CardCanvasGroup->Alpha = 0.0f;
    RarityText->SetColor(UiPalette::TEXT_WHITE.WithAlpha(0.0f));
    RarityText->GetTransform().SetLocalScale(Vector3::One());
    NewText->SetColor(NEW_LABEL_COLOR.WithAlpha(0.0f));
    DescriptionText->SetColor(UiPalette::TEXT_WHITE.WithAlpha(0.0f));
    ClaimButtonTransform->SetLocalScale(Vector3::Zero());

    CanvasGroup* cardGroup = CardCanvasGroup;
    RectTransform* rarityRect = RarityText->GetRectTransform();
    // Taking the start offset away gives the base of -200, and the slide ends at that base plus
    // RarityTextEndY.
    const float rarityBase = rarityRect->AnchoredPosition.y - RarityTextStartY;
    _sequence = Tweens::Sequence();
    _sequence.SetTarget(*GetGameObject());
    // Two yoyo loops take the circle up to 1.8 and back to its starting scale before the card
    // appears.
    _sequence.Append(Tweens::Scale(*ParticleTransform, 1.8f, 0.35f).SetLoops(2, LoopType::Yoyo));
    _sequence.Append(Tweens::To([cardGroup] { return cardGroup->Alpha; },
                                [cardGroup](float a) { cardGroup->Alpha = a; }, 1.0f, 0.2f));
    // Join starts a tween together with the last appended one. The rarity label's fade, slide and
    // scale pulse therefore run as one group, and the description, appended later, waits until the
    // whole group has ended.
    _sequence.Append(Fade(RarityText, 1.0f, 0.1f));
    _sequence.Join(Tweens::To([rarityRect] { return rarityRect->AnchoredPosition.y; },
                              [rarityRect](float y) { rarityRect->AnchoredPosition.y = y; },
                              rarityBase + RarityTextEndY, 0.2f));
    _sequence.Join(Tweens::Scale(RarityText->GetTransform(), 0.8f, 0.1f).SetLoops(2, LoopType::Yoyo));
    // For later copies the label keeps the zero alpha set above and stays invisible.
    if (isFirstCopy) _sequence.Join(Fade(NewText, 1.0f, 0.1f));
    _sequence.Append(Fade(DescriptionText, 1.0f, 0.1f));
    // OutBack overshoots full size slightly before it settles, so the button pops in from zero.
    _sequence.Append(Tweens::Scale(*ClaimButtonTransform, 1.0f, 0.3f).SetEase(Ease::OutBack));
    // Set only once the claim button has reached its full size.
    _sequence.AppendCallback([this] { _revealComplete = true; });
}

void NewCardPopup::OnClaimButtonClicked() {
    auto* popups = _context.PopupController;
    if (popups) popups->CloseActivePopup(true, _callback);
}

void NewCardPopup::OnCloseButtonClicked() {
    // PlayReveal does not hide the close button, so this can come before the reveal is over. It
    // takes the claim path, so closing early still passes the callback on.
    OnClaimButtonClicked();
}
