#include "shell/CloudChoicePopup.h"

#include "gameui/PWPopupController.h"
#include "gameui/PopupLayout.h"
#include "gameui/PopupTemplate.h"
#include "platform/core/GameObject.h"
#include "platform/log/Log.h"
#include "platform/text/Texts.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"
#include "services/AudioController.h"
#include "services/CloudSaveController.h"
#include "services/ProfileTransfer.h"

namespace {
std::string Column(const std::string& title, const CloudSummaryDTO& s) {
    return Texts::Format("cloud.column", {{"title", title},
                                          {"episode", std::to_string(s.episode)},
                                          {"level", std::to_string(s.bestLevel)},
                                          {"runs", std::to_string(s.runCount)},
                                          {"crowns", s.crowns}});
}
}  // namespace

Prefab CloudChoicePopup::Template(CloudSaveController& cloud, KeyValueStore& store) {
    return PopupTemplate<CloudChoicePopup>("CloudChoicePopup", cloud, store);
}

void CloudChoicePopup::Init(Action onComplete) {
    WriteCrashLog("CloudChoicePopup Opened");
    _callback = std::move(onComplete);
    const std::optional<CloudVersionDTO>& saved = _cloud.NewerSaveElsewhere();
    Build(Texts::Get("cloud.newer_elsewhere"), Texts::Get("cloud.saved"),
          saved ? saved->summary : CloudSummaryDTO{});
}

void CloudChoicePopup::Init(Action onComplete, const CloudChoiceOffer& offer) {
    WriteCrashLog("CloudChoicePopup Opened");
    _callback = std::move(onComplete);
    _offer = offer;
    Build(offer.Intro, offer.OtherTitle, offer.Other);
}

void CloudChoicePopup::Build(const std::string& introText, const std::string& otherTitle,
                             const CloudSummaryDTO& other) {
    EnsureRoot();
    Button* close = nullptr;
    GameObject* panel = PopupLayout::Frame(GetGameObject(), Texts::Get("cloud.title"), {960, 1100}, &close);
    // Closing without a choice keeps both; the offer comes again at the next start.
    close->OnClick.Subscribe([this] { Close(); }).Release();
    Transform* inside = &panel->GetTransform();

    Text* intro = UiFactory::CreateLabel("IntroText", inside, introText, 36, UiPalette::TEXT_WHITE,
                                         TextAlignH::Center, true);
    intro->GetRectTransform()->SetFixed(RectTransform::Top, {900, 230}, {0, -165});
    intro->BestFit = true;

    const CloudSummaryDTO device = ProfileTransfer::Summary(_store);
    DeviceColumn =
        UiFactory::CreateLabel("DeviceColumn", inside, Column(Texts::Get("cloud.this_device"), device), 34);
    DeviceColumn->GetRectTransform()->SetFixed(RectTransform::Top, {430, 310}, {-225, -410});
    SavedColumn = UiFactory::CreateLabel("SavedColumn", inside, Column(otherTitle, other), 34);
    SavedColumn->GetRectTransform()->SetFixed(RectTransform::Top, {430, 310}, {225, -410});
    DeviceColumn->BestFit = true;
    SavedColumn->BestFit = true;

    Button* keep = UiFactory::CreateButton("KeepButton", inside, Texts::Get("cloud.keep"), ButtonStyle::Blue,
                                           {430, 130});
    UiFactory::RectOf(keep)->SetFixed(RectTransform::Top, {430, 130}, {-225, -760});
    keep->OnClick.Subscribe([this] { OnKeepClicked(); }).Release();
    Button* take =
        UiFactory::CreateButton("TakeButton", inside, Texts::Format("cloud.take", {{"what", otherTitle}}),
                                ButtonStyle::Green, {430, 130});
    UiFactory::RectOf(take)->SetFixed(RectTransform::Top, {430, 130}, {225, -760});
    take->OnClick.Subscribe([this] { OnTakeClicked(); }).Release();
    for (Button* b : {keep, take}) UiFactory::ButtonLabel(b)->FontSize = 46;

    StatusText = UiFactory::CreateLabel("StatusText", inside, "", 34, UiPalette::TEXT_MUTED);
    StatusText->GetRectTransform()->SetFixed(RectTransform::Top, {880, 120}, {0, -920});
    StatusText->BestFit = true;
}

void CloudChoicePopup::OnKeepClicked() {
    if (_busy) return;
    if (_offer) {
        // Declined: nothing on the device or the backend changes.
        Log::Info("Cloud save: the player keeps this device's progress");
        Close();
        return;
    }
    _cloud.KeepThisDevice();
    Log::Info("Cloud save: this device's progress is kept; the other stays on the backend");
    Close();
}

void CloudChoicePopup::OnTakeClicked() {
    if (_busy) return;
    _busy = true;
    if (StatusText) StatusText->SetText(Texts::Get("cloud.fetching"));
    if (_offer && _offer->Take) {
        std::weak_ptr<bool> alive = _alive;
        _offer->Take([this, alive](bool ok, const std::string& reason) {
            auto living = alive.lock();
            if (!living || !*living) return;
            _busy = !ok ? false : static_cast<bool>(_offer->AfterTaken);
            if (StatusText)
                StatusText->SetText(ok ? _offer->TakenText
                                       : Texts::Format("cloud.nothing_changed", {{"reason", reason}}));
            if (ok && _offer->AfterTaken) Delay(AFTER_TAKEN_DELAY, _offer->AfterTaken);
        });
        return;
    }
    std::weak_ptr<bool> alive = _alive;
    _cloud.UseNewerSave([this, alive](bool ok, const std::string& reason) {
        auto living = alive.lock();
        if (!living || !*living) return;
        _busy = false;
        if (!StatusText) return;
        if (ok) {
            StatusText->SetText(Texts::Get("cloud.saved_next_start"));
            Log::Info("Cloud save: the saved progress loads at the next start");
        } else {
            StatusText->SetText(Texts::Format("cloud.nothing_changed", {{"reason", reason}}));
        }
    });
}

void CloudChoicePopup::Close() {
    if (auto* audio = AudioController::Shared()) audio->PlayAudioClick();
    if (auto* popups = Manager()) popups->CloseActivePopup(true, _callback);
}
