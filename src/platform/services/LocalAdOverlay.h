#pragma once
// What the ad stand-in puts on screen: a full-screen advert over the game (its kind, the network,
// a countdown, a skip button for rewarded videos and a close button once it may be closed), or a
// banner strip. Built from the UI kit on its own top canvas, kept across scene loads.

#include <functional>
#include <string>

#include "platform/core/Object.h"

class Button;
class GameObject;
class Image;
class Text;

class LocalAdOverlay {
public:
    enum class Mode { Rewarded, Interstitial, Banner };
    /// Drawn over everything else, popups included.
    static constexpr int SORT_ORDER = 1000;

    /// `onClose` runs when the player taps skip or close.
    LocalAdOverlay(Mode mode, const std::string& networkName, const std::string& creativeId,
                   const std::string& dspName, std::function<void()> onClose);
    ~LocalAdOverlay();
    LocalAdOverlay(const LocalAdOverlay&) = delete;
    LocalAdOverlay& operator=(const LocalAdOverlay&) = delete;

    /// Shows `elapsed` of `duration` seconds: the countdown, the progress bar and, once the time is
    /// up, the close button.
    void Refresh(double elapsed, float duration);
    void SetVisible(bool visible);

    Mode GetMode() const { return _mode; }
    GameObject* Root() const;
    std::string CountdownText() const;
    bool IsCloseShown() const;

private:
    Mode _mode;
    Ref<GameObject> _root;
    Ref<Text> _countdown;
    Ref<Image> _progress;
    Ref<Button> _close;
    Ref<Button> _skip;
    std::function<void()> _onClose;
};
