#include "shell/CloudSavePopup.h"

#include <cstdio>

#include "api/RecoveryCode.h"
#include "gameui/PWPopupController.h"
#include "gameui/PopupLayout.h"
#include "gameui/PopupTemplate.h"
#include "platform/core/GameObject.h"
#include "platform/core/PlayerFiles.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/text/Texts.h"
#include "platform/time/LocalDateTime.h"
#include "platform/time/WallClock.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/UiFactory.h"
#include "services/AudioController.h"
#include "services/CloudIdentity.h"
#include "services/CloudSaveController.h"
#include "services/ProfileTransfer.h"
#include "shell/CloudChoicePopup.h"

namespace {

std::string OwnCode(const KeyValueStore& store) {
    std::optional<CloudIdentity> id = CloudIdentity::Load(store);
    return id ? id->Code() : std::string();
}

// A path as a file manager or a terminal hands it over: quotes and a file:// prefix removed.
std::string CleanPath(std::string path) {
    while (!path.empty() && (path.back() == ' ' || path.back() == '\n' || path.back() == '\r'))
        path.pop_back();
    while (!path.empty() && path.front() == ' ') path.erase(path.begin());
    if (path.size() >= 2 && (path.front() == '"' || path.front() == '\'') && path.back() == path.front())
        path = path.substr(1, path.size() - 2);
    if (path.rfind("file://", 0) == 0) path = path.substr(7);
    return path;
}

}  // namespace

Prefab CloudSavePopup::Template(CloudSaveController& cloud, KeyValueStore& store,
                                std::function<void()> restart) {
    return PopupTemplate<CloudSavePopup>("CloudSavePopup", cloud, store, std::move(restart));
}

std::string CloudSavePopup::ExportFileName(long long utcSeconds) {
    // Named by the UTC moment, so two exports never share a name and sort by time.
    const long long day = utcSeconds >= 0 ? utcSeconds / 86400 : (utcSeconds - 86399) / 86400;
    const LocalDateTime t = LocalDateTime::FromDayNumber(day, static_cast<int>(utcSeconds - day * 86400));
    char name[64];
    std::snprintf(name, sizeof name, "velmora-profile-%04d%02d%02d-%02d%02d%02d.txt", t.Year, t.Month, t.Day,
                  t.Hour, t.Minute, t.Second);
    return name;
}

void CloudSavePopup::Init(Action onComplete) {
    WriteCrashLog("CloudSavePopup Opened");
    _callback = std::move(onComplete);
    EnsureRoot();
    Button* close = nullptr;
    // Every line has room for the largest text scale: the code on two lines, the hints on two.
    GameObject* panel = PopupLayout::Frame(GetGameObject(), Texts::Get("cloud.title"), {960, 1530}, &close);
    close->OnClick.Subscribe([this] { Close(); }).Release();
    Transform* inside = &panel->GetTransform();
    auto place = [](Component* c, Vector2 size, float y) {
        UiFactory::RectOf(c)->SetFixed(RectTransform::Top, size, {0, y});
    };
    auto hint = [&](const char* name, const std::string& text, float size, Vector2 box, float y) {
        Text* label = UiFactory::CreateLabel(name, inside, text, size, UiPalette::TEXT_MUTED);
        label->Wrap = true;
        label->BestFit = true;
        place(label, box, y);
        return label;
    };
    auto title = [&](const char* name, const std::string& text, float y) {
        Text* label = UiFactory::CreateLabel(name, inside, text, 32, UiPalette::TEXT_MUTED);
        place(label, {880, 60}, y);
        UiFactory::FitLine(label);
    };

    const std::string own = OwnCode(_store);
    CodeText = UiFactory::CreateLabel(
        "CodeText", inside,
        own.empty() ? Texts::Get("cloud.no_code") : Texts::Format("cloud.own_code", {{"code", own}}), 36,
        UiPalette::TEXT_WHITE, TextAlignH::Center, true);
    CodeText->Wrap = true;
    CodeText->BestFit = true;
    place(CodeText, {880, 130}, -160);

    title("RestoreTitle", Texts::Get("cloud.restore_title"), -305);
    CodeInput = UiFactory::CreateTextInput("CodeInput", inside, "XXXX-XXXX-XXXX", {680, 110}, 54);
    place(CodeInput, {680, 110}, -375);
    CodeInput->CharacterLimit = RecoveryCode::LENGTH;
    CodeInput->GroupSize = 4;
    CodeInput->Filter = [](char32_t c) -> char32_t {
        return c < 128 ? static_cast<char32_t>(
                             static_cast<unsigned char>(RecoveryCode::Symbol(static_cast<char>(c))))
                       : 0;
    };
    CodeInput->OnValueChanged.Subscribe([this](const std::string& v) { OnCodeChanged(v); }).Release();
    CodeInput->OnSubmit.Subscribe([this](const std::string&) { OnRestoreClicked(); }).Release();
    CodeStatus = hint("CodeStatus", "", 30, {880, 110}, -495);
    RestoreButton = UiFactory::CreateButton("RestoreButton", inside, Texts::Get("cloud.restore"),
                                            ButtonStyle::Green, {680, 118});
    place(RestoreButton, {680, 118}, -615);
    RestoreButton->OnClick.Subscribe([this] { OnRestoreClicked(); }).Release();

    title("FileTitle", Texts::Get("cloud.file_title"), -775);
    Button* exportButton = UiFactory::CreateButton("ExportButton", inside, Texts::Get("cloud.export"),
                                                   ButtonStyle::Blue, {680, 118});
    place(exportButton, {680, 118}, -845);
    exportButton->OnClick.Subscribe([this] { OnExportClicked(); }).Release();
    const bool picker = PlayerFiles::CanPick();
    // Where a file picker exists the field only says a drop works too; otherwise the line above it says how.
    if (!picker) hint("PathHint", Texts::Get("cloud.path.typed"), 30, {880, 110}, -985);
    PathInput = UiFactory::CreateTextInput(
        "PathInput", inside, Texts::Get(picker ? "cloud.path.picker" : "cloud.path.placeholder"), {680, 100},
        34);
    place(PathInput, {680, 100}, -1100);
    PathInput->CharacterLimit = 1024;
    PathInput->VisibleCharacters = 38;
    PathInput->OnSubmit.Subscribe([this](const std::string&) { OnImportClicked(); }).Release();
    Button* importButton =
        UiFactory::CreateButton("ImportButton", inside, Texts::Get(picker ? "cloud.choose" : "cloud.import"),
                                ButtonStyle::Grey, {680, 118});
    place(importButton, {680, 118}, -1220);
    importButton->OnClick.Subscribe([this] { OnImportClicked(); }).Release();
    FileStatus = hint("FileStatus", "", 32, {880, 130}, -1360);
    OnCodeChanged("");
}

void CloudSavePopup::Update() {
    // A file dropped on the window (or picked in the browser) while the section is open is imported.
    if (const std::string& dropped = Input::DroppedFile(); !dropped.empty() && PathInput) {
        PathInput->SetValue(dropped);
        ImportFrom(dropped);
    }
}

void CloudSavePopup::OnCodeChanged(const std::string& symbols) {
    if (!CodeStatus || !RestoreButton) return;
    const std::string own = OwnCode(_store);
    std::string status;
    bool ready = false;
    switch (RecoveryCode::Check(symbols)) {
        case RecoveryCode::Typing::Empty:
            status = Texts::Get("cloud.code.empty");
            break;
        case RecoveryCode::Typing::Incomplete: {
            const std::size_t left = RecoveryCode::LENGTH - symbols.size();
            status = Texts::Format("cloud.code.left", {{"left", static_cast<int>(left)}});
            break;
        }
        case RecoveryCode::Typing::Mistyped:
        case RecoveryCode::Typing::TooLong:
            status = Texts::Get("cloud.code.mistyped");
            break;
        case RecoveryCode::Typing::Complete:
            if (RecoveryCode::Normalize(symbols).value_or("") == own) {
                status = Texts::Get("cloud.code.own");
            } else {
                status = Texts::Get("cloud.code.ok");
                ready = true;
            }
            break;
    }
    CodeStatus->SetText(status);
    RestoreButton->Interactable = ready && !_busy;
}

void CloudSavePopup::OnRestoreClicked() {
    if (_busy || !CodeInput) return;
    const std::optional<std::string> code = RecoveryCode::Normalize(CodeInput->Value());
    if (!code || *code == OwnCode(_store)) return;
    if (auto* audio = AudioController::Shared()) audio->PlayAudioClick();
    _busy = true;
    RestoreButton->Interactable = false;
    CodeStatus->SetText(Texts::Get("cloud.looking"));
    std::weak_ptr<bool> alive = _alive;
    const std::string chosen = *code;
    _cloud.LookUpCode(chosen, [this, alive, chosen](bool ok, const std::string& reason,
                                                    const std::optional<ProfileFile>& file, int version) {
        auto living = alive.lock();
        if (!living || !*living) return;
        _busy = false;
        if (!ok || !file) {
            CodeStatus->SetText(Texts::Format("cloud.nothing_restored", {{"reason", reason}}));
            RestoreButton->Interactable = true;
            return;
        }
        CloudChoiceOffer offer;
        offer.Intro = Texts::Format("cloud.offer.code", {{"code", chosen}});
        offer.OtherTitle = Texts::Get("cloud.saved");
        offer.Other = ProfileTransfer::SummaryOf(*file);
        CloudSaveController* cloud = &_cloud;
        const ProfileFile taken = *file;
        offer.Take = [cloud, chosen, taken, version](std::function<void(bool, const std::string&)> done) {
            cloud->RestoreFromCode(chosen, taken, version, std::move(done));
        };
        offer.TakenText = Texts::Get(_restart ? "cloud.saved_loading" : "cloud.saved_next_start");
        offer.AfterTaken = _restart;
        if (auto* popups = Manager()) popups->Show<CloudChoicePopup>(nullptr, offer);
    });
}

void CloudSavePopup::OnExportClicked() {
    if (auto* audio = AudioController::Shared()) audio->PlayAudioClick();
    const ProfileFile file = ProfileTransfer::Collect(_store);
    if (!file.Records.count("current_user")) {
        FileStatus->SetText(Texts::Get("cloud.export.empty"));
        return;
    }
    const PlayerFiles::Written written =
        PlayerFiles::Offer(ExportFileName(static_cast<long long>(WallClock::UtcNow())), file.Write());
    if (!written.Ok) {
        FileStatus->SetText(Texts::Format("cloud.export.failed", {{"reason", written.Error}}));
        Log::Warning("Profile export failed: " + written.Error);
        return;
    }
    FileStatus->SetText(Texts::Format("cloud.export.done", {{"where", written.Where}}));
    Log::Info("Profile exported to " + written.Where);
}

void CloudSavePopup::OnImportClicked() {
    if (auto* audio = AudioController::Shared()) audio->PlayAudioClick();
    const std::string path = PathInput ? CleanPath(PathInput->Value()) : std::string();
    if (path.empty() && PlayerFiles::CanPick()) {
        PlayerFiles::Pick();
        return;
    }
    if (path.empty()) {
        FileStatus->SetText(Texts::Get("cloud.import.no_path"));
        return;
    }
    ImportFrom(path);
}

void CloudSavePopup::ImportFrom(const std::string& typed) {
    const std::string path = CleanPath(typed);
    std::string reason;
    std::optional<std::string> text = PlayerFiles::Read(path, MAX_FILE_BYTES, &reason);
    std::optional<ProfileFile> file;
    if (text) file = ProfileFile::Read(*text, &reason);
    if (file) reason = ProfileTransfer::Check(*file);
    if (!file || !reason.empty()) {
        FileStatus->SetText(Texts::Format("cloud.import.failed", {{"reason", reason}}));
        Log::Warning("Profile import refused: " + reason);
        return;
    }
    CloudChoiceOffer offer;
    offer.Intro = Texts::Get("cloud.offer.file");
    offer.OtherTitle = Texts::Get("cloud.file");
    offer.Other = ProfileTransfer::SummaryOf(*file);
    KeyValueStore* store = &_store;
    CloudSaveController* cloud = &_cloud;
    const ProfileFile taken = *file;
    offer.Take = [store, cloud, taken](std::function<void(bool, const std::string&)> done) {
        // Read, checked and applied at the next start, before the profile is loaded.
        store->Set(ProfileTransfer::PENDING_KEY, taken.Write());
        if (!store->Flush()) {
            store->Delete(ProfileTransfer::PENDING_KEY);
            done(false, "the save store cannot be written");
            return;
        }
        cloud->HoldUploadsForRestore();
        Log::Info("Profile import: the file's progress loads at the next start");
        done(true, "");
    };
    offer.TakenText = Texts::Get(_restart ? "cloud.file_loading" : "cloud.file_next_start");
    offer.AfterTaken = _restart;
    if (auto* popups = Manager()) popups->Show<CloudChoicePopup>(nullptr, offer);
}

void CloudSavePopup::Close() {
    if (auto* audio = AudioController::Shared()) audio->PlayAudioClick();
    if (auto* popups = Manager()) popups->CloseActivePopup(true, _callback);
}
