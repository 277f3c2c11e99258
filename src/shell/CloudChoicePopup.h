#pragma once
// Offered when another device saved newer progress under this install's recovery code: the two
// progress summaries side by side, and the player picks which to keep. The one not picked is never
// lost: this device's progress stays on the backend as a version and, when the other is taken, on
// the device as a backup.

#include "gameui/Popup.h"
#include "platform/pool/Prefab.h"

class CloudSaveController;
class KeyValueStore;
class Text;

class CloudChoicePopup : public Popup {
public:
    CloudChoicePopup(CloudSaveController& cloud, KeyValueStore& store) : _cloud(cloud), _store(store) {}

    static Prefab Template(CloudSaveController& cloud, KeyValueStore& store);

    void Init(Action onComplete) override;
    void OnKeepClicked();
    void OnTakeClicked();

    Text* DeviceColumn = nullptr;
    Text* SavedColumn = nullptr;
    Text* StatusText = nullptr;

private:
    void Close();

    CloudSaveController& _cloud;
    KeyValueStore& _store;
    bool _busy = false;
};
