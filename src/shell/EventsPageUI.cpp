#include "shell/EventsPageUI.h"
#include "economy/CatalogueTexts.h"
#include "platform/text/Texts.h"

#include "economy/CurrencyIcons.h"
#include "economy/EventData.h"
#include "economy/GameResources.h"
#include "economy/UserController.h"
#include "gameui/PWPopupController.h"
#include "live/EventArt.h"
#include "live/EventCalendar.h"
#include "live/EventEntry.h"
#include "live/EventJoinPopup.h"
#include "live/EventOccurrences.h"
#include "platform/core/GameObject.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"
#include "services/AudioController.h"
#include "shell/EventsTabBar.h"
#include "shell/PotionsPageUI.h"

namespace {
constexpr float CARD_WIDTH = 980.0f;
constexpr float CARD_HEIGHT = 500.0f;

std::string Schedule(const EventData& data) {
    std::string days;
    for (DayOfWeek day : data.EventDays) {
        if (!days.empty()) days += ", ";
        days += Texts::Get(std::string("day.short.") + DayOfWeekName(day));
    }
    return Texts::Format("events.schedule", {{"title", CatalogueTexts::Title(data)},
                                             {"days", days.empty() ? Texts::Get("events.no_days") : days}});
}
}  // namespace

void EventsPageUI::Build() {
    Transform* page = &GetTransform();
    RectTransform* tabs = UiFactory::CreateRect("EventsTabBar", page);
    // Below the top bar's page title.
    tabs->SetHorizontalStretch(1.0f, 110, -100, 24, 24);
    EventsTabBar = tabs->GetGameObject()->AddComponent<::EventsTabBar>();
    EventsTabBar->Build();

    RectTransform* events = UiFactory::CreateStretch("EventsContent", page);
    events->SetStretch(0, 0, 230, 0);
    EventsTabBar->Pages.push_back(events->GetGameObject());
    EventsTabBar->CanvasGroups.push_back(events->GetGameObject()->AddComponent<CanvasGroup>());
    Transform* content = &events->GetTransform();

    Card boss = BuildCard(content, EventTypeEnum::Boss, -20);
    BossEventTransform = boss.Root;
    BossEventTimeText = boss.Time;
    BossEventProgressText = boss.Progress;
    BossEntryFeeText = boss.Fee;
    BossTierText = boss.Tier;
    Card dungeon = BuildCard(content, EventTypeEnum::Dungeon, -20 - CARD_HEIGHT - 40);
    DungeonEventTransform = dungeon.Root;
    DungeonEventTimeText = dungeon.Time;
    DungeonEventProgressText = dungeon.Progress;
    DungeonEntryFeeText = dungeon.Fee;
    DungeonTierText = dungeon.Tier;

    Image* none = UiFactory::CreatePanel("NoEventsParent", content, UiPalette::PANEL, 40.0f);
    none->GetRectTransform()->SetFixed(RectTransform::Top, {CARD_WIDTH, 760}, {0, -20});
    NoEventsParent = none->GetGameObject();
    Transform* inside = &none->GetTransform();
    Image* clock = UiFactory::CreateIcon("NoEventsIcon", inside, IconKind::Skull, 200);
    clock->GetRectTransform()->SetFixed(RectTransform::Top, {200, 200}, {0, -60});
    clock->SetColor(Color{1, 1, 1, 0.35f});
    Text* heading = UiFactory::CreateLabel("NoEventsText", inside, Texts::Get("events.none_today"), 80,
                                           UiPalette::GOLD, TextAlignH::Center, true);
    heading->GetRectTransform()->SetFixed(RectTransform::Top, {880, 110}, {0, -290});
    Text* line = UiFactory::CreateLabel("NoEventsLine", inside, Texts::Get("events.come_back"), 46,
                                        UiPalette::TEXT_MUTED, TextAlignH::Center);
    line->GetRectTransform()->SetFixed(RectTransform::Top, {880, 70}, {0, -410});
    NoEventsScheduleText = UiFactory::CreateLabel("NoEventsScheduleText", inside, "", 46,
                                                  UiPalette::TEXT_WHITE, TextAlignH::Center, true);
    NoEventsScheduleText->GetRectTransform()->SetFixed(RectTransform::Top, {900, 220}, {0, -490});
    NoEventsParent->SetActive(false);

    RectTransform* potions = UiFactory::CreateStretch("PotionsPage", page);
    potions->SetStretch(0, 0, 220, 0);
    EventsTabBar->Pages.push_back(potions->GetGameObject());
    EventsTabBar->CanvasGroups.push_back(potions->GetGameObject()->AddComponent<CanvasGroup>());
    PotionsPage = potions->GetGameObject()->AddComponent<PotionsPageUI>(_context);
    PotionsPage->Build();
    EventsTabBar->OnTabBarSelected(static_cast<int>(EventPageTab::EventPage));
}

EventsPageUI::Card EventsPageUI::BuildCard(Transform* parent, EventTypeEnum type, float y) {
    const bool boss = type == EventTypeEnum::Boss;
    const std::string prefix = boss ? "Boss" : "Dungeon";
    const EventData* data = Record(type);
    Card card;
    Image* panel = UiFactory::CreatePanel(prefix + "EventCard", parent, UiPalette::PANEL, 40.0f);
    panel->GetRectTransform()->SetFixed(RectTransform::Top, {CARD_WIDTH, CARD_HEIGHT}, {0, y});
    card.Root = &panel->GetTransform();
    const Color color = data ? data->Color : UiPalette::PANEL_LIGHT;
    Image* stripe = UiFactory::CreatePanel("Stripe", card.Root, color, 40.0f);
    stripe->GetRectTransform()->SetHorizontalStretch(1.0f, 16, 0, 30, 30);
    stripe->RaycastTarget = false;

    Image* picture = UiFactory::CreatePanel("EventImage", card.Root, color, 36.0f);
    picture->GetRectTransform()->SetFixed(RectTransform::Left, {260, 260}, {40, 40});
    if (data) EventArt::Paint(picture, *data);

    Text* title = UiFactory::CreateLabel("TitleText", card.Root, data ? CatalogueTexts::Title(*data) : prefix,
                                         74, color, TextAlignH::Left, true);
    // Every line of the card has room for the largest text scale and stays on one line.
    title->GetRectTransform()->SetFixed(RectTransform::TopLeft, {620, 116}, {330, -30});
    title->FontSize = 66;
    card.Tier = UiFactory::CreateLabel(prefix + "TierText", card.Root, "", 48, UiPalette::GOLD,
                                       TextAlignH::Left, true);
    card.Tier->GetRectTransform()->SetFixed(RectTransform::TopLeft, {270, 84}, {330, -150});
    Text* bestLabel = UiFactory::CreateLabel("BestLabel", card.Root, Texts::Get("events.best"), 42,
                                             UiPalette::TEXT_MUTED, TextAlignH::Left);
    bestLabel->GetRectTransform()->SetFixed(RectTransform::TopLeft, {150, 84}, {610, -150});
    card.Progress = UiFactory::CreateLabel(prefix + "EventProgressText", card.Root, "", 48,
                                           UiPalette::TEXT_WHITE, TextAlignH::Left, true);
    card.Progress->GetRectTransform()->SetFixed(RectTransform::TopLeft, {190, 84}, {770, -150});
    Text* feeLabel = UiFactory::CreateLabel("EntryLabel", card.Root, Texts::Get("events.entry"), 42,
                                            UiPalette::TEXT_MUTED, TextAlignH::Left);
    feeLabel->GetRectTransform()->SetFixed(RectTransform::TopLeft, {190, 84}, {330, -244});
    card.Fee = UiFactory::CreateLabel(prefix + "EntryFeeText", card.Root, "", 50, UiPalette::TEXT_WHITE,
                                      TextAlignH::Left, true);
    card.Fee->GetRectTransform()->SetFixed(RectTransform::TopLeft, {300, 84}, {530, -244});
    card.Fee->SpriteIcon = CurrencyIcon(Currency::Ticket);

    card.Time = UiFactory::CreateLabel(prefix + "EventTimeText", card.Root, "", 30, UiPalette::TEXT_MUTED,
                                       TextAlignH::Left, true);
    card.Time->GetRectTransform()->SetFixed(RectTransform::BottomLeft, {560, 80}, {40, 66});
    for (Text* line : {title, card.Tier, bestLabel, card.Progress, feeLabel, card.Fee, card.Time})
        UiFactory::FitLine(line);
    Button* join = UiFactory::CreateButton(prefix + "EventButton", card.Root, Texts::Get("events.join"),
                                           ButtonStyle::Green, {320, 140});
    UiFactory::RectOf(join)->SetFixed(RectTransform::BottomRight, {320, 140}, {-40, 36});
    const int index = static_cast<int>(type);
    join->OnClick.Subscribe([this, index] { OnEventButtonClicked(index); }).Release();
    card.Root->GetGameObject()->SetActive(false);
    return card;
}

const EventData* EventsPageUI::Record(EventTypeEnum type) const {
    return _context.GameResources->GetEventData(type);
}

// Refresh is called directly because the routine's first run comes only after REFRESH_SECONDS.
// _isReady is set after it, so Update does not start ticking before the active flags have been
// worked out.
void EventsPageUI::Init(MenuSceneController* menu) {
    _menu = menu;
    if (PotionsPage) PotionsPage->CreateAllUnitUpgrades();
    Refresh();
    _isReady = true;
    StartRoutine(REFRESH_SECONDS, [this] {
        Refresh();
        // The returned value is the wait until the next run, which keeps the check repeating every
        // 60 seconds.
        return REFRESH_SECONDS;
    });
}

// The order matters: UpdateEventAvailability sets the flags the card updates read, and free joins
// are granted before the cards ask for their fee text, so the text is taken from the state after
// the grant.
void EventsPageUI::Refresh() {
    UpdateEventAvailability();
    UpdateFreeJoins();
    UpdateBossEventUI();
    UpdateDungeonEventUI();
}

std::string EventsPageUI::GetEventId(const EventData& data) const {
    return EventCalendar().GetEventId(data);
}

std::string EventsPageUI::GetRemainingTimeText(const EventData& data) const {
    return EventCalendar().GetRemainingTimeText(data);
}

// An event with no record counts as inactive, so the cards and the panel need no separate case for
// it. The schedule is rebuilt even while its panel is hidden, with one line for each record found,
// so it is ready when UpdateEventTimes shows the panel between refreshes.
void EventsPageUI::UpdateEventAvailability() {
    const EventCalendar calendar;
    const EventData* boss = Record(EventTypeEnum::Boss);
    const EventData* dungeon = Record(EventTypeEnum::Dungeon);
    _isBossEventActive = boss && calendar.IsActiveToday(*boss);
    _isDungeonEventActive = dungeon && calendar.IsActiveToday(*dungeon);
    IsAnyEventEnabled = _isBossEventActive || _isDungeonEventActive;
    if (NoEventsParent) NoEventsParent->SetActive(!IsAnyEventEnabled);
    if (NoEventsScheduleText) {
        std::string schedule;
        for (const EventData* data : {boss, dungeon})
            if (data) {
                if (!schedule.empty()) schedule += '\n';
                schedule += Schedule(*data);
            }
        NoEventsScheduleText->SetText(schedule);
    }
}

void EventsPageUI::UpdateFreeJoins() {
    UserController* user = Profile();
    if (!user) return;
    EventOccurrences::UpdateFreeJoins(*user, *_context.GameResources, EventCalendar(),
                                      KeyValueStore::Instance());
}

void EventsPageUI::UpdateCard(EventTypeEnum type, bool active, Transform* root, Text* progress, Text* fee,
                              Text* tier) {
    if (!root) return;
    root->GetGameObject()->SetActive(active);
    UserController* user = Profile();
    const EventData* data = Record(type);
    if (!active || !user || !data) return;
    progress->SetText(std::to_string(EventEntry::BestLevel(*user, type)) + "/" +
                      std::to_string(data->MaxLevel));
    fee->SetText(EventEntry::EntryFeeText(*user, type));
    tier->SetText(Texts::Format("events.tier", {{"tier", std::to_string(EventEntry::Tier(*user, type))}}));
}

void EventsPageUI::UpdateBossEventUI() {
    UpdateCard(EventTypeEnum::Boss, _isBossEventActive, BossEventTransform, BossEventProgressText,
               BossEntryFeeText, BossTierText);
}

void EventsPageUI::UpdateDungeonEventUI() {
    UpdateCard(EventTypeEnum::Dungeon, _isDungeonEventActive, DungeonEventTransform, DungeonEventProgressText,
               DungeonEntryFeeText, DungeonTierText);
}

void EventsPageUI::Update() {
    if (_isReady) UpdateEventTimes();
}

void EventsPageUI::UpdateEventTimes() {
    const EventCalendar calendar;
    // The flag comes by reference so that tick can clear it; the event is then skipped on later
    // calls until a Refresh sets it again.
    auto tick = [&](EventTypeEnum type, bool& active, Transform* root, Text* time) {
        const EventData* data = Record(type);
        if (!active || !data) return;
        if (!calendar.IsActiveToday(*data)) {
            // The event's last day is over: its card goes at once, the next check does the rest.
            active = false;
            if (root) root->GetGameObject()->SetActive(false);
            // Worked out again for each event that ends. If both end in the same call, the boss
            // tick still sees the dungeon as active and keeps the panel hidden, and the dungeon
            // tick then shows it.
            IsAnyEventEnabled = _isBossEventActive || _isDungeonEventActive;
            if (NoEventsParent) NoEventsParent->SetActive(!IsAnyEventEnabled);
            return;
        }
        if (time) time->SetText(calendar.GetRemainingTimeText(*data));
    };
    tick(EventTypeEnum::Boss, _isBossEventActive, BossEventTransform, BossEventTimeText);
    tick(EventTypeEnum::Dungeon, _isDungeonEventActive, DungeonEventTransform, DungeonEventTimeText);
}

void EventsPageUI::OnEventButtonClicked(int eventType) {
    auto* popups = _context.PopupController;
    if (eventType != 0 && eventType != 1) return;
    if (auto* audio = AudioController::Shared()) audio->PlayAudioClick();
    Ref<EventsPageUI> alive(this);
    popups->Show<EventJoinPopup>(
        [alive] {
            if (!alive) return;
            alive->UpdateBossEventUI();
            alive->UpdateDungeonEventUI();
        },
        static_cast<EventTypeEnum>(eventType));
}
