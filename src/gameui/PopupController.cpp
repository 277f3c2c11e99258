#include "gameui/PopupController.h"

#include <cxxabi.h>

#include <cstdlib>

#include "gameui/Popup.h"
#include "gameui/RateUsPopup.h"
#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/input/Key.h"
#include "platform/log/Log.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/PointerHandler.h"
#include "platform/ui/RectTransform.h"
#include "services/AnalyticsController.h"

namespace {
// Forwards taps on the dimming image to the manager.
class DarkImageClick : public Component, public PointerHandler {
public:
    PopupController* Owner = nullptr;
    void OnPointerClick(const PointerEventData&) override {
        if (Owner) Owner->OnDarkImageClicked();
    }
};

}  // namespace

void PopupController::BuildCanvas() {
    auto* canvasObject = GameObject::Create("PopupCanvas", &GetTransform());
    PopupCanvas = canvasObject->AddComponent<Canvas>();
    PopupCanvas->SortOrder = 100;
    canvasObject->AddComponent<RectTransform>()->SetStretch();

    auto* dark = GameObject::Create("DarkImage", &canvasObject->GetTransform());
    dark->AddComponent<RectTransform>()->SetStretch();
    DarkImage = dark->AddComponent<Image>();
    // Starts transparent and, below, inactive; Open switches it on and fades it in.
    DarkImage->SetColor(Color(0, 0, 0, 0));
    dark->AddComponent<DarkImageClick>()->Owner = this;
    dark->SetActive(false);
}

void PopupController::CloseActivePopup(bool /*closeDark*/, Action onComplete) {
    _analytics.SendCrashLog("CloseActivePopup");
    Popup* active = _activePopup.Get();
    if (!active) {
        if (onComplete) onComplete();
        return;
    }
    // The dimming fades out whatever the caller asked; the next show fades it back in.
    if (DarkImage) {
        Image* dark = DarkImage;
        _darkTween.Kill(false);
        _darkTween = Tweens::To([dark] { return dark->GetColor().a; }, [dark](float a) { dark->SetAlpha(a); },
                                0.0f, FADE_SECONDS)
                         .SetTarget(*dark)
                         .OnComplete([dark] { dark->GetGameObject()->SetActive(false); });
    }
    Ref<Popup> closing = active;
    active->Hide(
        [this, closing, onComplete] {
            if (_activePopup == closing.Get()) _activePopup.Reset();
            if (onComplete) onComplete();
        },
        true);
}

void PopupController::OnDarkImageClicked() {
    Popup* active = _activePopup.Get();
    // The hiding check keeps a second tap during the fade from queueing the popup's callback
    // twice.
    if (active && active->CloseOnClickDark && !active->IsHiding()) CloseActivePopup(true, active->Callback());
}

void PopupController::ShowFromTemplate(const Prefab& prefab, InitStep init, Action onComplete) {
    // Only the latest request opens: two shows asked for during one close must not both open.
    const unsigned serial = ++_showSerial;
    CloseActivePopup(false, [this, serial, prefab, init, onComplete] {
        // If requests 1 and 2 arrive during one fade, _showSerial is 2 when it ends: the first
        // completion sees 1 and returns, the second opens its popup. The completion action of the
        // dropped request is not run.
        if (serial != _showSerial) return;
        Open(prefab, init, onComplete);
    });
}

Prefab PopupController::TemplateOf(std::type_index kind) const {
    auto found = _templates.find(kind);
    if (found != _templates.end()) return found->second;
    Prefab missing;
    int status = 0;
    // The demangled text is allocated with malloc and must be released with free, which also
    // accepts the null returned on failure. The name serves the error message in Open.
    char* readable = abi::__cxa_demangle(kind.name(), nullptr, nullptr, &status);
    missing.Name = status == 0 && readable ? readable : kind.name();
    std::free(readable);
    return missing;
}

// Lives here because the header only forward-declares Popup, so the template Show cannot call Init
// on it there. Show uses it when the copy's popup is not of the requested type.
void PopupController::InitPlain(Popup& popup, Action onComplete) {
    popup.Init(std::move(onComplete));
}

void PopupController::Open(const Prefab& prefab, const InitStep& init, Action onComplete) {
    if (!prefab || !PopupCanvas) {
        Log::Error("Popup template " + prefab.Name + " is missing");
        return;
    }
    if (DarkImage) {
        Image* dark = DarkImage;
        dark->GetGameObject()->SetActive(true);
        _darkTween.Kill(false);
        _darkTween = Tweens::To([dark] { return dark->GetColor().a; }, [dark](float a) { dark->SetAlpha(a); },
                                DARK_ALPHA, FADE_SECONDS)
                         .SetTarget(*dark);
    }
    GameObject* object = prefab.Instantiate(&PopupCanvas->GetGameObject()->GetTransform());
    Popup* popup = object ? object->GetComponent<Popup>() : nullptr;
    if (!popup) {
        Log::Error("Popup template " + prefab.Name + " has no popup on its root");
        if (object) GameObject::Destroy(object);
        return;
    }
    popup->SetManager(*this);
    if (init) {
        init(*popup, std::move(onComplete));
    } else {
        popup->Init(std::move(onComplete));
    }
    _activePopup = popup;
    popup->Show(true);
}

void PopupController::ShowRateUsPopup(Action onComplete) {
    Show<RateUsPopup>(std::move(onComplete));
}

void PopupController::KillActivePopup() {
    _analytics.SendCrashLog("KillActivePopup");
    Popup* active = _activePopup.Get();
    if (!active) return;
    _darkTween.Kill(false);
    if (DarkImage) DarkImage->GetGameObject()->SetActive(false);
    if (auto* group = active->GetGameObject()->GetComponent<CanvasGroup>()) group->Alpha = 0.0f;
    _activePopup.Reset();
    GameObject::Destroy(active->GetGameObject());
}

bool PopupController::PressBack() {
    Popup* active = _activePopup.Get();
    if (!active || active->IsHiding()) return false;
    for (Button* button : active->GetGameObject()->GetComponentsInChildren<Button>()) {
        if (button->GetGameObject()->Name != "CloseButton" || !button->IsInteractable()) continue;
        button->OnClick.Raise();
        return true;
    }
    return false;
}

void PopupController::Update() {
    if (Input::GetKeyDown(Key::Escape)) PressBack();
}

bool PopupController::IsPopupActive() const {
    // Still true while a popup fades out, because the reference is cleared only in the completion
    // of the close.
    return static_cast<bool>(_activePopup);
}

Popup* PopupController::ActivePopup() const {
    return _activePopup.Get();
}
