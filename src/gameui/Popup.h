#pragma once
// Base of every modal window. A popup kind is a subclass that builds its own layout under its
// root (which carries a canvas group); the manager makes a fresh copy for each showing, calls
// Init with the completion action, and destroys it when it has closed.

#include <functional>
#include <string>

#include "platform/core/Component.h"
#include "platform/tween/TweenHandle.h"

class CanvasGroup;
class PopupController;

class Popup : public Component {
public:
    using Action = std::function<void()>;

    /// Whether a tap on the dimmed background closes the popup.
    bool CloseOnClickDark = true;

    const Action& Callback() const { return _callback; }
    bool IsShownWithScale() const { return _scale; }
    bool IsHiding() const { return _hiding; }

    /// Pops the popup in: full alpha, scale 1, and with `scale` a short 1.02 pulse.
    void Show(bool scale);
    /// Vanishes at once, fades out over 0.2 s, then runs `onComplete` and, with `destroy`,
    /// destroys the instance. Asked again while fading, it only adds the completion.
    virtual void Hide(Action onComplete, bool destroy);
    /// Called when the popup starts to close.
    virtual void OnHide() {}
    /// Sets the popup up and stores `onComplete` as its callback.
    virtual void Init(Action onComplete) = 0;

    /// Writes a line straight to the crash log of the analytics service (nothing before the
    /// manager has opened the popup).
    void WriteCrashLog(const std::string& line) const;
    /// The manager that opened this popup, which closes it and opens the next; it hands itself to
    /// the popup before Init. Null only for a popup made outside a manager.
    void SetManager(PopupController& manager) { _manager = &manager; }
    PopupController* Manager() const { return _manager; }

protected:
    /// Builds an empty popup root: a full-screen rect with a canvas group, for subclasses to fill.
    void EnsureRoot();
    Action _callback;
    CanvasGroup* _canvasGroup = nullptr;

private:
    PopupController* _manager = nullptr;
    bool _scale = false;
    bool _hiding = false;
    std::vector<Action> _hideCallbacks;
    bool _destroyOnHide = false;
    TweenHandle _scaleTween;
    TweenHandle _fadeTween;
};
