#include "live/DailyTaskPopup.h"

#include <algorithm>

#include "economy/CurrencyIcons.h"
#include "economy/DailyTaskData.h"
#include "economy/GameResources.h"
#include "economy/Methods.h"
#include "economy/UserController.h"
#include "gameui/PWPopupController.h"
#include "gameui/PopupLayout.h"
#include "gameui/PopupTemplate.h"
#include "live/DailyTaskDraw.h"
#include "live/DailyTaskUI.h"
#include "platform/core/GameObject.h"
#include "platform/log/Log.h"
#include "platform/text/Texts.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"

namespace {
std::string ReplaceValue(std::string text, const std::string& value) {
    const size_t at = text.find("(v)");
    if (at == std::string::npos) return text + " " + value;
    return text.replace(at, 3, value);
}
}  // namespace

Prefab DailyTaskPopup::Template(UserController& user, const GameResources& resources) {
    return PopupTemplate<DailyTaskPopup>("DailyTaskPopup", user, resources);
}

void DailyTaskPopup::Awake() {
    // The labels exist only after Build, so an event that arrives earlier is ignored. The
    // subscription is kept in a member so that OnDestroy can end it before the captured pointer
    // goes stale.
    _taskValue = DailyTaskUI::TaskValueUpdated.Subscribe([this] {
        if (TitleText) UpdateUI();
    });
}

void DailyTaskPopup::OnDestroy() {
    _taskValue.Reset();
}

void DailyTaskPopup::Init(Action onComplete) {
    WriteCrashLog("DailyTaskPopup Opened");
    _callback = std::move(onComplete);
    Build();
    UpdateUI();
}

void DailyTaskPopup::Build() {
    EnsureRoot();
    Button* close = nullptr;
    GameObject* panel = PopupLayout::Frame(GetGameObject(), Texts::Get("daily.title"), {900, 760}, &close);
    close->OnClick.Subscribe([this] { OnCloseButtonClicked(); }).Release();
    Transform* inside = &panel->GetTransform();

    TitleText =
        UiFactory::CreateLabel("TitleText", inside, "", 70, UiPalette::GOLD, TextAlignH::Center, true);
    TitleText->GetRectTransform()->SetFixed(RectTransform::Top, {760, 100}, {0, -150});
    Image* card = UiFactory::CreatePanel("TaskPanel", inside, UiPalette::PANEL_INSET, 30.0f);
    card->GetRectTransform()->SetFixed(RectTransform::Center, {780, 200}, {0, 20});
    TaskDescriptionText = UiFactory::CreateLabel("TaskDescriptionText", &card->GetTransform(), "", 56,
                                                 UiPalette::TEXT_WHITE, TextAlignH::Center, true);
    TaskDescriptionText->GetRectTransform()->SetStretch(24, 24, 10, 10);
    TaskDescriptionText->BestFit = true;

    ClaimButton = UiFactory::CreateButton("ClaimButton", inside, "", ButtonStyle::Green, {540, 160});
    UiFactory::RectOf(ClaimButton)->SetFixed(RectTransform::Bottom, {540, 160}, {0, 60});
    Text* claim = UiFactory::ButtonLabel(ClaimButton);
    claim->SetText(Texts::Format("daily.claim", {{"gems", std::to_string(CLAIM_GEMS)}}));
    claim->SpriteIcon = CurrencyIcon(Currency::Gem);
    ClaimButton->OnClick.Subscribe([this] { OnClaimButtonClicked(); }).Release();
}

void DailyTaskPopup::UpdateUI() {
    UserController* user = &_user;
    const GameResources* resources = &_resources;
    const int i = user->GetFinishedDailyTaskCount();
    TitleText->SetText(Texts::Format("daily.count", {{"task", std::to_string(i + 1)}}));
    bool reached = false;
    std::string description = Texts::Get("daily.all_done");
    if (i >= 0 && i < DailyTaskDraw::TASK_COUNT) {
        const User& profile = user->GetCurrentUser();
        if (static_cast<size_t>(i) < profile.DailyTasks.size() &&
            static_cast<size_t>(i) < profile.DailyTaskProgresses.size()) {
            const auto task = static_cast<DailyTask>(profile.DailyTasks[static_cast<size_t>(i)]);
            const DailyTaskProgressData& progress = profile.DailyTaskProgresses[static_cast<size_t>(i)];
            const DailyTaskData* data = resources->GetDailyTask(task);
            const int decimals = data && data->ValueType == DailyTaskValueType::BigAmountType ? 2 : 0;
            const BigAmount shown =
                progress.CurrentValue < progress.TargetValue ? progress.CurrentValue : progress.TargetValue;
            const std::string value =
                Methods::Notate(shown, decimals) + "/" + Methods::Notate(progress.TargetValue, decimals);
            description = ReplaceValue(data ? data->Description : DailyTaskName(task), value);
            reached = progress.CurrentValue >= progress.TargetValue;
        }
    }
    TaskDescriptionText->SetText(description);
    ClaimButton->Interactable = reached && !_claimed;
    ApplyClaimLook(ClaimButton->Interactable);
}

void DailyTaskPopup::ApplyClaimLook(bool claimable) {
    const ButtonStyle style = claimable ? ButtonStyle::Green : ButtonStyle::Grey;
    if (auto* edge = ClaimButton->GetGameObject()->GetComponent<Image>())
        edge->SetColor(UiFactory::StyleEdgeColor(style));
    if (Image* face = UiFactory::ButtonFace(ClaimButton)) face->SetColor(UiFactory::StyleColor(style));
    if (Text* label = UiFactory::ButtonLabel(ClaimButton))
        label->SetColor(claimable ? UiPalette::TEXT_WHITE : UiPalette::TEXT_MUTED);
}

void DailyTaskPopup::OnClaimButtonClicked() {
    UserController* user = &_user;
    if (_claimed || !ClaimButton->Interactable) return;
    _claimed = true;
    user->SetFinishedDailyTaskCount(user->GetFinishedDailyTaskCount() + 1);
    user->SetGem(user->GetGem() + CLAIM_GEMS);
    Log::Info("Daily task " + std::to_string(user->GetFinishedDailyTaskCount()) + " claimed");
    DailyTaskClaimed.Raise();
    Close();
}

void DailyTaskPopup::OnCloseButtonClicked() {
    Close();
}

void DailyTaskPopup::Close() {
    if (auto* popups = Manager()) popups->CloseActivePopup(true, _callback);
}
