#include "shell/RunStatisticsPopup.h"

#include <algorithm>
#include <cmath>

#include "economy/CurrencyIcons.h"
#include "economy/GameResources.h"
#include "economy/Methods.h"
#include "economy/UnitData.h"
#include "gameui/PWPopupController.h"
#include "gameui/PopupLayout.h"
#include "gameui/PopupTemplate.h"
#include "platform/core/GameObject.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/text/Texts.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"
#include "services/AudioController.h"

namespace {
constexpr float PLOT_WIDTH = 820.0f;
constexpr float PLOT_HEIGHT = 330.0f;
constexpr float ROW_HEIGHT = 118.0f;

std::string KindName(const GameResources* resources, int unitId) {
    if (resources)
        for (const UnitData& data : resources->UnitDatas())
            if (data.UnitId == unitId) return data.Name;
    return Texts::Format("stats.unit", {{"id", std::to_string(unitId)}});
}
}  // namespace

Prefab RunStatisticsPopup::Template(const MenuContext& context) {
    return PopupTemplate<RunStatisticsPopup>("RunStatisticsPopup", MenuContext(context));
}

std::string RunStatisticsPopup::PaidText(const RunRecord& run) {
    // What reached the wallet: after the end screen's doubling, twice the crowns the run earned.
    std::string text = Methods::Notate(run.CrownsPaid, 2);
    if (run.CrownsPaid > run.Crowns) text += " (x2)";
    return text;
}

std::string RunStatisticsPopup::KindsLine(const RunRecord& run) const {
    std::string line;
    for (const auto& kind : run.Kinds) {
        if (!line.empty()) line += "  ";
        line += KindName(_context.GameResources, kind.UnitId) + " " +
                std::to_string(static_cast<int>(std::lround(kind.DamageShare * 100.0))) + "%";
    }
    return line;
}

void RunStatisticsPopup::Init(Action onComplete) {
    WriteCrashLog("RunStatisticsPopup Opened");
    _callback = std::move(onComplete);
    EnsureRoot();
    Button* close = nullptr;
    GameObject* panel = PopupLayout::Frame(GetGameObject(), Texts::Get("stats.title"), {960, 1480}, &close);
    close->OnClick.Subscribe([this] { OnCloseClicked(); }).Release();
    Transform* inside = &panel->GetTransform();

    const RunHistory history = RunHistory::Load(KeyValueStore::Instance());
    const auto& runs = history.Runs;

    Text* caption = UiFactory::CreateLabel("PlotTitle", inside, Texts::Get("stats.plot_title"), 36,
                                           UiPalette::TEXT_MUTED, TextAlignH::Center, true);
    caption->GetRectTransform()->SetFixed(RectTransform::Top, {PLOT_WIDTH, 70}, {0, -158});
    UiFactory::FitLine(caption);
    Image* plot = UiFactory::CreatePanel("Plot", inside, UiPalette::PANEL_INSET, 24);
    plot->GetRectTransform()->SetFixed(RectTransform::Top, {PLOT_WIDTH + 40, PLOT_HEIGHT + 90}, {0, -230});
    Transform* area = &plot->GetTransform();

    if (runs.empty()) {
        EmptyText = UiFactory::CreateLabel("EmptyText", inside, Texts::Get("stats.empty"), 44,
                                           UiPalette::TEXT_WHITE, TextAlignH::Center, true);
        EmptyText->GetRectTransform()->SetFixed(RectTransform::Center, {820, 200}, {0, -150});
        return;
    }

    // Bars scaled to the best run (at least a full episode's 30 levels, so short runs look short).
    int top = 30;
    for (const RunRecord& run : runs) top = std::max(top, run.LevelReached);
    const float slot = PLOT_WIDTH / static_cast<float>(RunHistory::MAX_RUNS);
    for (int line : {top / 2, top}) {
        Image* grid = UiFactory::CreateImage("GridLine", area, Color::White().WithAlpha(0.12f));
        grid->RaycastTarget = false;
        const float y = 40.0f + PLOT_HEIGHT * static_cast<float>(line) / static_cast<float>(top);
        grid->GetRectTransform()->SetFixed(RectTransform::Bottom, {PLOT_WIDTH, 3}, {0, y});
        Text* mark = UiFactory::CreateLabel("GridMark", area, std::to_string(line), 26, UiPalette::TEXT_MUTED,
                                            TextAlignH::Left, false);
        mark->GetRectTransform()->SetFixed(RectTransform::BottomLeft, {80, 30}, {6, y + 2});
    }
    for (size_t i = 0; i < runs.size(); ++i) {
        const RunRecord& run = runs[i];
        const float h =
            std::max(8.0f, PLOT_HEIGHT * static_cast<float>(run.LevelReached) / static_cast<float>(top));
        Image* bar = UiFactory::CreateImage(
            "Bar", area, run.IsEpisodeCompleted ? UiPalette::BUTTON_GREEN : UiPalette::GOLD);
        bar->RaycastTarget = false;
        RectTransform* rect = bar->GetRectTransform();
        rect->AnchorMin = rect->AnchorMax = {0, 0};
        rect->Pivot = {0.5f, 0};
        rect->SizeDelta = {slot * 0.7f, h};
        rect->AnchoredPosition = {20.0f + slot * (static_cast<float>(i) + 0.5f), 40.0f};
        Bars.push_back(bar);
        Text* value = UiFactory::CreateLabel("BarValue", area, std::to_string(run.LevelReached), 24,
                                             UiPalette::TEXT_WHITE, TextAlignH::Center, true);
        RectTransform* vr = value->GetRectTransform();
        vr->AnchorMin = vr->AnchorMax = {0, 0};
        vr->Pivot = {0.5f, 0};
        vr->SizeDelta = {slot, 30};
        vr->AnchoredPosition = {20.0f + slot * (static_cast<float>(i) + 0.5f), 42.0f + h};
        UiFactory::FitAmount(value);
    }
    Text* axis = UiFactory::CreateLabel("PlotAxis", area, Texts::Get("stats.axis"), 26, UiPalette::TEXT_MUTED,
                                        TextAlignH::Center, false);
    axis->GetRectTransform()->SetFixed(RectTransform::Bottom, {PLOT_WIDTH, 34}, {0, 4});

    // The newest runs first.
    float y = -250.0f - PLOT_HEIGHT - 90.0f - 20.0f;
    const int listed = std::min<int>(LISTED_RUNS, static_cast<int>(runs.size()));
    for (int n = 0; n < listed; ++n) {
        const RunRecord& run = runs[runs.size() - 1 - static_cast<size_t>(n)];
        Image* rowPanel = UiFactory::CreatePanel("RunRow", inside, UiPalette::PANEL_LIGHT, 20);
        rowPanel->GetRectTransform()->SetFixed(RectTransform::Top, {PLOT_WIDTH + 40, ROW_HEIGHT - 10},
                                               {0, y});
        Text* row = UiFactory::CreateLabel("RunText", &rowPanel->GetTransform(), "", 34,
                                           UiPalette::TEXT_WHITE, TextAlignH::Left, true);
        row->GetRectTransform()->SetStretch(24, 24, 6, 6);
        row->SpriteIcon = CurrencyIcon(Currency::Crown);
        row->BestFit = true;
        row->MinFontSize = 12;
        row->SetText(Texts::Format(run.IsEpisodeCompleted ? "stats.row.cleared" : "stats.row",
                                   {{"episode", std::to_string(run.Episode)},
                                    {"level", std::to_string(run.LevelReached)}}) +
                     "   <sprite=0>" + PaidText(run) + "\n<color=#A8B4D4>" + KindsLine(run) + "</color>");
        Rows.push_back(row);
        y -= ROW_HEIGHT;
    }
}

void RunStatisticsPopup::OnCloseClicked() {
    if (auto* audio = AudioController::Shared()) audio->PlayAudioClick();
    if (auto* popups = Manager()) popups->CloseActivePopup(true, _callback);
}
