#pragma once
// Shows one popup at a time over a dimmed background. Opening a popup first closes the open one;
// each popup runs the completion action it was opened with after it has closed.

#include <functional>
#include <map>
#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/pool/Prefab.h"
#include "platform/tween/TweenHandle.h"

class AnalyticsController;
class Canvas;
class Image;
class Popup;

class PopupController : public Component {
public:
    using Action = std::function<void()>;
    static constexpr float DARK_ALPHA = 0.49f;
    static constexpr float FADE_SECONDS = 0.2f;

    /// `analytics`: where the manager and every popup it opens write their crash-log lines.
    explicit PopupController(AnalyticsController& analytics) : _analytics(analytics) {}
    AnalyticsController& Analytics() const { return _analytics; }

    /// The canvas popups are created under, and the full-screen dimming image on it.
    Canvas* PopupCanvas = nullptr;
    Image* DarkImage = nullptr;
    Event<> OnOpenStoreTriggered;

    void CloseActivePopup(bool closeDark, Action onComplete);
    void OnDarkImageClicked();
    void ShowRateUsPopup(Action onComplete);

    /// Registers the template every showing of popup kind `P` is copied from (one line per kind).
    template <class P>
    void Register(Prefab prefab) {
        static_assert(std::is_base_of_v<Popup, P>, "a popup kind derives from Popup");
        _templates[std::type_index(typeid(P))] = std::move(prefab);
    }
    template <class P>
    bool IsRegistered() const {
        return _templates.count(std::type_index(typeid(P))) > 0;
    }
    /// Closes what is open, then shows a fresh copy of kind `P`, handing `args` to its typed
    /// `Init(onComplete, args...)`. An unregistered kind logs an error and opens nothing.
    template <class P, class... Args>
    void Show(Action onComplete, Args... args) {
        static_assert(std::is_base_of_v<Popup, P>, "a popup kind derives from Popup");
        ShowFromTemplate(
            TemplateOf(std::type_index(typeid(P))),
            [... args = std::move(args)](Popup& popup, Action done) {
                if (auto* typed = dynamic_cast<P*>(&popup)) {
                    typed->Init(std::move(done), args...);
                } else {
                    InitPlain(popup, std::move(done));
                }
            },
            std::move(onComplete));
    }
    bool IsPopupActive() const;
    Popup* ActivePopup() const;
    void KillActivePopup();
    /// The device's back key (Escape, the browser's back gesture): presses the open popup's own
    /// close button, the one named "CloseButton", when it has one that can be pressed. A popup
    /// without one (the end of a run, closed only by its choices) ignores it. True when pressed.
    bool PressBack();
    void Update() override;
    void TriggerOpenStore() { OnOpenStoreTriggered.Raise(); }

    /// Builds the canvas and the dimming image under this object (the registry calls it).
    void BuildCanvas();

protected:
    using InitStep = std::function<void(Popup&, Action)>;
    /// Closes what is open, then makes a copy of `prefab`, sets it up with `init` (by default its
    /// plain `Init`), and shows it.
    void ShowFromTemplate(const Prefab& prefab, InitStep init, Action onComplete);
    /// The registered template of a kind; an empty prefab named after the kind when there is none.
    Prefab TemplateOf(std::type_index kind) const;
    static void InitPlain(Popup& popup, Action onComplete);

private:
    void Open(const Prefab& prefab, const InitStep& init, Action onComplete);

    AnalyticsController& _analytics;
    std::map<std::type_index, Prefab> _templates;

    Ref<Popup> _activePopup;
    TweenHandle _darkTween;
    unsigned _showSerial = 0;
};
