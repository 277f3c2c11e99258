#pragma once
// Shows one popup at a time over a dimmed background. Opening a popup first closes the open one;
// each popup runs the completion action it was opened with after it has closed.

#include <functional>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/pool/Prefab.h"
#include "platform/tween/TweenHandle.h"

class Canvas;
class Image;
class Popup;

class PopupController : public Component {
public:
    using Action = std::function<void()>;
    static constexpr float DARK_ALPHA = 0.49f;
    static constexpr float FADE_SECONDS = 0.2f;

    /// The canvas popups are created under, and the full-screen dimming image on it.
    Canvas* PopupCanvas = nullptr;
    Image* DarkImage = nullptr;
    Prefab RateUsPopup;
    Prefab WinPopup;

    Event<> OnOpenStoreTriggered;

    void CloseActivePopup(bool closeDark, Action onComplete);
    void OnDarkImageClicked();
    void ShowRateUsPopup(Action onComplete);
    void ShowWinPopup(Action onComplete);
    bool IsPopupActive() const;
    Popup* ActivePopup() const;
    void KillActivePopup();
    void TriggerOpenStore() { OnOpenStoreTriggered.Raise(); }

    /// Builds the canvas and the dimming image under this object (the registry calls it).
    void BuildCanvas();

protected:
    /// Closes what is open, then makes a copy of `prefab`, lets `prepare` write its value into
    /// the new instance, and shows it.
    void ShowFromTemplate(const Prefab& prefab, std::function<void(Popup&)> prepare, Action onComplete);

private:
    void Open(const Prefab& prefab, const std::function<void(Popup&)>& prepare, Action onComplete);

    Ref<Popup> _activePopup;
    TweenHandle _darkTween;
    unsigned _showSerial = 0;
};
