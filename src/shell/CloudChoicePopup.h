#pragma once
// Offered when another device saved newer progress under this install's recovery code: the two
// progress summaries side by side, and the player picks which to keep. The one not picked is never
// lost: this device's progress stays on the backend as a version and, when the other is taken, on
// the device as a backup.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "api/CloudUpload.h"
#include "gameui/Popup.h"
#include "platform/pool/Prefab.h"

class CloudSaveController;
class KeyValueStore;
class Text;

/// Another progress the player may take instead of this device's: a save looked up by its recovery
/// code, or a profile file being imported.
struct CloudChoiceOffer {
    std::string Intro;
    std::string OtherTitle = "SAVED";
    CloudSummaryDTO Other;
    /// Takes the other progress; calls back with whether it was kept, or why not.
    std::function<void(std::function<void(bool, const std::string&)>)> Take;
    /// What the status line says once it is kept.
    std::string TakenText;
    /// Run a moment after it is kept (the game starts again with it), if set.
    std::function<void()> AfterTaken;
};

class CloudChoicePopup : public Popup {
public:
    /// Seconds the taken line shows before AfterTaken runs.
    static constexpr float AFTER_TAKEN_DELAY = 1.5f;

    CloudChoicePopup(CloudSaveController& cloud, KeyValueStore& store) : _cloud(cloud), _store(store) {}
    ~CloudChoicePopup() override { *_alive = false; }

    static Prefab Template(CloudSaveController& cloud, KeyValueStore& store);

    void Init(Action onComplete) override;
    /// Offers `offer` beside this device's progress; keeping this device's changes nothing.
    void Init(Action onComplete, const CloudChoiceOffer& offer);
    void OnKeepClicked();
    void OnTakeClicked();

    Text* DeviceColumn = nullptr;
    Text* SavedColumn = nullptr;
    Text* StatusText = nullptr;

private:
    void Build(const std::string& intro, const std::string& otherTitle, const CloudSummaryDTO& other);
    void Close();

    std::optional<CloudChoiceOffer> _offer;
    /// Outlives the popup in a pending take, so a late answer to a closed popup is dropped.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
    CloudSaveController& _cloud;
    KeyValueStore& _store;
    bool _busy = false;
};
