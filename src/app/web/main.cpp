// velmora in the browser: the game drawn into the page's canvas, one frame per animation frame.
// The page (web/index.html) mounts the save folder from IndexedDB before this runs and holds the
// lock that makes one tab the owner of the store; this file reads the page's settings, opens the
// store and the sound, registers the scenes and hands the frames to the browser.

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/web/BrowserStore.h"
#include "battle/BattleCrowd.h"
#include "battle/GameController.h"
#include "battle/Level.h"
#include "battle/LevelController.h"
#include "battle/SpawnController.h"
#include "battle/UpgradeButtonUI.h"
#include "battle/WorldController.h"
#include "combat/Character.h"
#include "core/SceneNames.h"
#include "economy/GameResources.h"
#include "economy/Methods.h"
#include "economy/Settings.h"
#include "economy/SettingsController.h"
#include "economy/UserController.h"
#include "gameui/PWPopupController.h"
#include "gameui/Popup.h"
#include "gameui/PopupController.h"
#include "platform/audio/Audio.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Paths.h"
#include "platform/core/PlayerFiles.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/input/Input.h"
#include "platform/input/Key.h"
#include "platform/log/Log.h"
#include "platform/net/UrlText.h"
#include "platform/random/Random.h"
#include "platform/render/Screen.h"
#include "platform/sdl/SdlApp.h"
#include "platform/sdl/SdlMixerAudioDevice.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/storage/SqliteKeyValueStore.h"
#include "platform/text/Texts.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/UiDriver.h"
#include "shell/AutoplayBot.h"
#include "shell/ControllerManager.h"
#include "shell/GameScenes.h"

namespace {
constexpr const char* SAVE_DIR = "/save";
constexpr const char* DATA_DIR = "/data";
// Save-problem kinds of the page, apart from the store's own.
constexpr int STORAGE_REFUSED = 100;
constexpr int STORAGE_EVICTED = 101;

// A setting of the page (query string first, then the page's own settings); "" when unset. The text
// is made with malloc, for the caller to free.
EM_JS(char*, PageSettingText, (const char* name), {
    var value = Module.velmoraSetting ? Module.velmoraSetting(UTF8ToString(name)) : "";
    value = value || "";
    var size = lengthBytesUTF8(value) + 1;
    var text = _malloc(size);
    stringToUTF8(value, text, size);
    return text;
});

std::string PageSetting(const char* name) {
    char* text = PageSettingText(name);
    std::string out = text ? text : "";
    std::free(text);
    return out;
}

void RequestSync() {
    EM_ASM({
        if (Module.velmoraSync) Module.velmoraSync();
    });
}

// The canvas's size in CSS pixels, as the page laid it out.
void CanvasSize(int& width, int& height) {
    double w = 0, h = 0;
    if (emscripten_get_element_css_size("#canvas", &w, &h) != EMSCRIPTEN_RESULT_SUCCESS || w < 1 || h < 1) {
        w = 390;
        h = 844;
    }
    width = static_cast<int>(w);
    height = static_cast<int>(h);
}

// Notches and rounded corners, from the page's env(safe-area-inset-*), as fractions of the canvas.
void ApplySafeArea() {
    const double top = EM_ASM_DOUBLE({ return Module.velmoraInset ? Module.velmoraInset("top") : 0; });
    const double bottom = EM_ASM_DOUBLE({ return Module.velmoraInset ? Module.velmoraInset("bottom") : 0; });
    const double left = EM_ASM_DOUBLE({ return Module.velmoraInset ? Module.velmoraInset("left") : 0; });
    const double right = EM_ASM_DOUBLE({ return Module.velmoraInset ? Module.velmoraInset("right") : 0; });
    int w = 0, h = 0;
    CanvasSize(w, h);
    Screen::Insets insets;
    // A phone without notches still gets the default margin for the status bar the game leaves free.
    insets.Top = std::max(insets.Top, static_cast<float>(top / h));
    insets.Bottom = std::max(insets.Bottom, static_cast<float>(bottom / h));
    insets.Left = static_cast<float>(left / w);
    insets.Right = static_cast<float>(right / w);
    Screen::SetSafeAreaInsets(insets);
}

bool g_running = false;

// The frame-time benchmark's crowd: once a battle runs, it is filled to this many characters, half a
// side each, made unkillable so the crowd keeps fighting (0: a normal game).
int g_crowd = 0;
bool g_crowded = false;

// The game's own cost per frame (logic, physics and drawing), over the last frames.
constexpr int FRAME_WINDOW = 120;
double g_frameMs[FRAME_WINDOW] = {};
int g_frameCount = 0;
// Upgrades bought since the page started (a tap buys one, a held finger keeps buying).
int g_purchases = 0;

void FillCrowd() {
    GameController* game = GameController::Instance;
    Level* level = game && game->LevelController ? game->LevelController->CurrentLevel() : nullptr;
    if (!level || !game->SpawnController || level->Characters.empty()) return;
    g_crowded = true;
    BattleCrowd::Fill(*game->SpawnController, *level, *ControllerManager::Instance->GameResources, g_crowd);
}

std::string JsonText(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        if (static_cast<unsigned char>(c) >= 0x20) out += c;
    }
    return out + "\"";
}

std::string RectJson(const GameObject* element) {
    const Rect r = UiDriver::WindowRect(element);
    return "[" + std::to_string(r.x) + "," + std::to_string(r.y) + "," + std::to_string(r.width) + "," +
           std::to_string(r.height) + "," + (UiDriver::IsInteractable(element) ? "true" : "false") + "]";
}

void Frame() {
    if (!g_running) return;
    if (g_crowd > 0 && !g_crowded) FillCrowd();
    const double start = emscripten_get_now();
    const bool going = SdlApp::WindowFrame();
    g_frameMs[g_frameCount++ % FRAME_WINDOW] = emscripten_get_now() - start;
    if (!going) {
        g_running = false;
        emscripten_cancel_main_loop();
        Engine::SetFocus(false);
        KeyValueStore::Instance().Flush();
        SdlApp::CloseWindow();
        EM_ASM({
            if (Module.velmoraStopped) Module.velmoraStopped();
        });
    }
}

EM_BOOL OnResize(int, const EmscriptenUiEvent*, void*) {
    ApplySafeArea();
    return EM_FALSE;
}
}  // namespace

extern "C" {
/// The page was hidden (tab switched, app sent to the background, page being closed): the phone's
/// focus loss. The game pauses and saves; the page then copies the save folder to IndexedDB.
EMSCRIPTEN_KEEPALIVE void VelmoraWebPageHidden() {
    if (!g_running) return;
    Engine::SetFocus(false);
    KeyValueStore::Instance().Flush();
    RequestSync();
}

/// The page is shown again: focus gained.
EMSCRIPTEN_KEEPALIVE void VelmoraWebPageShown() {
    if (!g_running) return;
    Engine::SetFocus(true);
}

/// What the page's automation reads (the browser test, the frame-time benchmark): the scene, the open
/// popup, the currencies, the army and where the named elements are (window pixels, interactable).
/// `names` is a comma-separated list of element names. The text lives until the next call.
EMSCRIPTEN_KEEPALIVE const char* VelmoraWebProbe(const char* names) {
    static std::string out;
    Scene* scene = SceneManager::ActiveScene();
    out = "{\"scene\":" + JsonText(scene ? scene->Name() : "");
    out += ",\"screen\":[" + std::to_string(Screen::Width()) + "," + std::to_string(Screen::Height()) + "]";
    ControllerManager* registry = ControllerManager::Instance;
    if (registry && registry->UserController)
        out += ",\"crowns\":" + std::to_string(registry->UserController->GetCrown().ToDouble());
    if (registry && registry->SettingsController)
        out += std::string(",\"muted\":") +
               (registry->SettingsController->GetSettings().IsSoundMuted ? "true" : "false");
    out += std::string(",\"focus\":") + (Engine::HasFocus() ? "true" : "false");
    out += ",\"saveProblem\":" + JsonText(KeyValueStore::LastSaveProblem());
    Popup* popup = registry && registry->PopupController ? registry->PopupController->ActivePopup() : nullptr;
    const int measured = std::min(g_frameCount, FRAME_WINDOW);
    double total = 0, worst = 0;
    for (int i = 0; i < measured; ++i) {
        total += g_frameMs[i];
        worst = std::max(worst, g_frameMs[i]);
    }
    out += ",\"frameMs\":" + std::to_string(measured ? total / measured : 0.0) +
           ",\"worstFrameMs\":" + std::to_string(worst) + ",\"frames\":" + std::to_string(g_frameCount) +
           ",\"purchases\":" + std::to_string(g_purchases);
    out += ",\"popup\":" + JsonText(popup ? popup->GetGameObject()->Name : "");
    // The value of the text field that has the keyboard (null when none has it).
    TextInput* field = TextInput::Focused();
    out += ",\"typed\":" + (field ? JsonText(field->Value()) : std::string("null"));
    if (GameController::Instance && GameController::Instance->WorldController) {
        WorldController& world = *GameController::Instance->WorldController;
        out += ",\"gold\":" + std::to_string(world.Gold.ToDouble());
        out += ",\"level\":" + std::to_string(world.GetLevel());
        int units = 0;
        for (const auto& unit : world.GetUnitModels()) units += unit.LivingCount();
        out += ",\"units\":" + std::to_string(units);
        out += ",\"upgrades\":[";
        bool first = true;
        if (GameObject* canvas = scene ? scene->Find("GameplayCanvas") : nullptr) {
            for (auto* button : canvas->GetComponentsInChildren<UpgradeButtonUI>()) {
                if (!UiDriver::IsShown(button->GetGameObject())) continue;
                if (!first) out += ",";
                first = false;
                out += "{\"unit\":" + std::to_string(button->UnitId()) +
                       ",\"type\":" + std::to_string(static_cast<int>(button->UpgradeType)) +
                       ",\"rect\":" + RectJson(button->GetGameObject()) + "}";
            }
        }
        out += "]";
    }
    out += ",\"elements\":{";
    std::string list = names ? names : "";
    bool first = true;
    for (std::size_t at = 0; at <= list.size();) {
        const std::size_t comma = std::min(list.find(',', at), list.size());
        const std::string name = list.substr(at, comma - at);
        at = comma + 1;
        if (name.empty()) continue;
        GameObject* element = UiDriver::FindByName(name);
        if (!element || !UiDriver::IsShown(element)) continue;
        if (!first) out += ",";
        first = false;
        out += JsonText(name) + ":" + RectJson(element);
    }
    out += "}}";
    return out.c_str();
}

/// An amount as the game writes it (mantissa x 10^exponent; `asFloat`: NotateFloat), for the test that
/// holds the browser's texts to the desktop's. The text lives until the next call.
EMSCRIPTEN_KEEPALIVE const char* VelmoraWebNotate(double mantissa, int exponent, int decimals, int asFloat) {
    static std::string out;
    // Exponent 0: `mantissa` is the value itself, as the tool reads a plain decimal.
    const BigAmount amount =
        exponent == 0 ? BigAmount(mantissa) : BigAmount::FromMantissaExponent(mantissa, exponent);
    out = asFloat ? Methods::NotateFloat(amount, decimals) : Methods::Notate(amount, decimals);
    return out.c_str();
}

/// Text the page's hidden input field received (the phone's keyboard, a paste) while a text field of the
/// game has the keyboard.
EMSCRIPTEN_KEEPALIVE void VelmoraWebText(const char* utf8) {
    if (g_running && utf8) Input::InjectText(utf8);
}

/// An editing key pressed in the page's input field: 0 Backspace, 1 Return, 2 Left, 3 Right, 4 Delete.
EMSCRIPTEN_KEEPALIVE void VelmoraWebEditKey(int which) {
    static constexpr Key KEYS[] = {Key::Backspace, Key::Return, Key::Left, Key::Right, Key::Delete};
    if (!g_running || which < 0 || which >= static_cast<int>(std::size(KEYS))) return;
    Input::InjectKeyDown(KEYS[which]);
    Input::InjectKeyUp(KEYS[which]);
}

/// A file the player picked with the page's file picker, written by the page into the browser's own
/// file system: it arrives as a file dropped on the window.
EMSCRIPTEN_KEEPALIVE void VelmoraWebFilePicked(const char* path) {
    if (g_running && path) Input::InjectDroppedFile(path);
}

/// The browser's back gesture: the same as the device's back key.
EMSCRIPTEN_KEEPALIVE void VelmoraWebBack() {
    if (!g_running) return;
    Input::InjectKeyDown(Key::Escape);
    Input::InjectKeyUp(Key::Escape);
}
}

int main() {
    const std::string seed = PageSetting("seed");
    if (!seed.empty()) {
        char* end = nullptr;
        const unsigned long long value = std::strtoull(seed.c_str(), &end, 10);
        if (end && *end == '\0') {
            Random::Seed(value);
            Random::SetSeeded(true);
        }
    }
    Paths::SetDataDir(DATA_DIR);
    Paths::SetSaveDir(SAVE_DIR);
    // The browser's language is the device's; "?language=de" on the address picks one, as
    // --language does on the desktop.
    Texts::SetDeviceLocale(PageSetting("deviceLanguage"));
    if (const std::string language = Texts::LanguageOfLocale(PageSetting("language"));
        Texts::IsKnown(language))
        SettingsController::LanguageOverride = language;
    Texts::SetLanguage(SettingsController::LanguageOverride.empty() ? Texts::DeviceLanguage()
                                                                    : SettingsController::LanguageOverride);

    GameServiceOptions services;
    std::string backend = PageSetting("backend");
    if (!backend.empty() && !UrlText::IsHttpHost(backend)) {
        Log::Warning("Backend setting ignored (not an http:// or https:// address): " + backend);
        backend.clear();
    }
    services.BackendUrl = backend;
    services.Offline = PageSetting("offline") == "1";
    services.Autoplay = PageSetting("autoplay") == "1";
    if (const std::string crowd = PageSetting("crowd"); !crowd.empty())
        g_crowd = std::clamp(std::atoi(crowd.c_str()), 0, 2000);
    services.AdsAutoClose = services.Autoplay;
    services.StoreAutoAnswer = services.Autoplay;
    services.StoreFolder = SAVE_DIR;
    services.JournalFolder = SAVE_DIR;

    std::string error;
    auto sqlite = SqliteKeyValueStore::Open(std::string(SAVE_DIR) + "/" + Paths::STORE_FILE, &error);
    if (!sqlite) {
        EM_ASM({ Module.velmoraFatal&& Module.velmoraFatal(UTF8ToString($0)); },
               ("The save store could not be opened: " + error).c_str());
        return 1;
    }
    KeyValueStore::SetInstance(std::make_shared<BrowserStore>(sqlite, RequestSync));
    const std::string storage = PageSetting("storage");
    if (storage == "refused")
        KeyValueStore::ReportSaveProblem(
            STORAGE_REFUSED,
            "This browser keeps no saves here (private window or no space): you can play, but "
            "your progress ends when the page closes.");
    else if (storage == "evicted")
        KeyValueStore::ReportSaveProblem(STORAGE_EVICTED,
                                         "The browser cleared this game's saved data: a new game begins.");

    {
        std::string audioError;
        if (auto device = SdlMixerAudioDevice::Open(&audioError))
            Audio::SetDevice(std::move(device));
        else
            Log::Warning("No sound: the audio device could not be opened (" + audioError + ")");
    }
    if (!RegisterGameScenes(services, &error)) {
        EM_ASM({ Module.velmoraFatal&& Module.velmoraFatal(UTF8ToString($0)); }, error.c_str());
        return 1;
    }

    AppOptions options;
    CanvasSize(options.Width, options.Height);
    // "software" draws on the CPU into the canvas; by default SDL draws through WebGL where the
    // browser has it.
    if (PageSetting("renderer") == "software") options.Renderer = WindowRenderer::Software;
    ApplySafeArea();
    LevelController::NextFormationDelay = LevelController::GAME_NEXT_FORMATION_DELAY;
    SceneManager::LoadScene(SceneNames::Starter);
    SceneManager::CommitPendingLoad();
    options.BeforeFrame = [] { AutoplayBot::BeforeFrame(); };
    // The phone's keyboard comes up with the page's hidden input field; exports are downloads, imports
    // come from the page's file picker.
    options.TextEntryChanged = [](bool on) {
        EM_ASM(
            {
                if (Module.velmoraTextEntry) Module.velmoraTextEntry($0);
            },
            on ? 1 : 0);
    };
    PlayerFiles::SetDownload([](const std::string& name, const std::string& text) {
        return EM_ASM_INT(
                   {
                       return Module.velmoraDownload
                                  ? Module.velmoraDownload(UTF8ToString($0), UTF8ToString($1))
                                  : 0;
                   },
                   name.c_str(), text.c_str()) != 0;
    });
    PlayerFiles::SetPicker([] {
        EM_ASM({
            if (Module.velmoraPickFile) Module.velmoraPickFile();
        });
    });
    if (int status = SdlApp::OpenWindow(options); status != 0) {
        EM_ASM({ Module.velmoraFatal&& Module.velmoraFatal("The game's canvas could not be opened."); });
        return status;
    }
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, OnResize);
    UpgradeButtonUI::UpgradeButtonClicked.Subscribe([](int, UpgradeType) { ++g_purchases; }).Release();
    g_running = true;
    EM_ASM({
        if (Module.velmoraStarted) Module.velmoraStarted();
    });
    // The browser calls Frame at each animation frame; main returns and the page lives on.
    emscripten_set_main_loop(Frame, 0, 0);
    return 0;
}
