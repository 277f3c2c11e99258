#pragma once
// The settings' cloud-save section, opened from the menu's settings: this install's recovery code,
// restoring from another device's code (typed in groups, checked by its check symbol as it is typed;
// the saved progress is shown beside this device's before anything changes, and only taking it joins
// the code), and the profile as a file: export writes it where the player can take it, import reads a
// named, dropped or picked file through the same checks and the same side-by-side choice.

#include <functional>
#include <memory>
#include <string>

#include "gameui/Popup.h"
#include "platform/pool/Prefab.h"

class Button;
class CloudSaveController;
class KeyValueStore;
class Text;
class TextInput;

class CloudSavePopup : public Popup {
public:
    /// A profile file is never larger than this (what an upload may carry once inflated).
    static constexpr std::size_t MAX_FILE_BYTES = 1024 * 1024;

    /// Seconds the "loading" line shows before the game starts again with the chosen progress.
    static constexpr float RESTART_DELAY = 1.5f;

    /// `restart` runs the start-up again, which loads a chosen progress; unset, it loads at the next start.
    CloudSavePopup(CloudSaveController& cloud, KeyValueStore& store, std::function<void()> restart)
        : _cloud(cloud), _store(store), _restart(std::move(restart)) {}

    static Prefab Template(CloudSaveController& cloud, KeyValueStore& store, std::function<void()> restart);

    void Init(Action onComplete) override;
    void Update() override;

    void OnRestoreClicked();
    void OnExportClicked();
    void OnImportClicked();
    /// Reads the file at `path` and, when it may be taken, offers it beside this device's progress.
    void ImportFrom(const std::string& path);
    /// The export file's name for the moment `utcSeconds`.
    static std::string ExportFileName(long long utcSeconds);

    Text* CodeText = nullptr;
    TextInput* CodeInput = nullptr;
    Text* CodeStatus = nullptr;
    Button* RestoreButton = nullptr;
    TextInput* PathInput = nullptr;
    Text* FileStatus = nullptr;

private:
    void OnCodeChanged(const std::string& symbols);
    void Close();

    CloudSaveController& _cloud;
    KeyValueStore& _store;
    std::function<void()> _restart;
    bool _busy = false;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);

public:
    ~CloudSavePopup() override { *_alive = false; }
};
