#include "shell/TabBarUI.h"
#include "platform/text/Texts.h"

#include "economy/UserController.h"
#include "gameui/PWPopupController.h"
#include "platform/core/GameObject.h"
#include "platform/log/Log.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "shell/CardHelpPopup.h"
#include "shell/CardPageUI.h"
#include "shell/TabElementUI.h"
#include "shell/WorkshopHelpPopup.h"

namespace {
constexpr Color HINT_COLOR{1.0f, 0.1254902f, 0.1254902f, 0.0f};
}  // namespace

std::string TabBarUI::PageTitle(int index) {
    static const char* const TITLES[TAB_COUNT] = {"menu.tab.store", "menu.tab.cards", "menu.tab.battle",
                                                  "menu.tab.workshop", "menu.tab.events"};
    return index >= 0 && index < TAB_COUNT ? Texts::Get(TITLES[index]) : std::string();
}

void TabBarUI::ListenTo(CardPageUI& cards) {
    _notEnoughGem = cards.NotEnoughGem.Subscribe([this] { OnNotEnoughGem(); });
}

// The event handler captures this, and the tweens write through raw pointers, so all three are
// stopped before the component goes away.
void TabBarUI::OnDestroy() {
    _notEnoughGem.Reset();
    _hintTween.Kill(false);
    _storeTween.Kill(false);
}

void TabBarUI::Start() {
    TabBarSelected(BATTLE_TAB);
    UpdateLocks();
    CheckTutorials();
}

// Without a user controller every tab counts as open. Cards stay closed while the run count is at
// most 2 and their tutorial is not done: 2 runs give false, 3 runs give true. Events follow the
// same pattern with the highest episode.
bool TabBarUI::IsTabEnabled(int index) const {
    UserController* user = Profile();
    if (!user) return true;
    if (index == CARDS_TAB) return !(user->GetRunCount() <= 2 && !user->IsCardTutorialCompleted());
    if (index == EVENTS_TAB) return !(user->GetHighestEpisode() <= 2 && !user->IsEventsTutorialCompleted());
    return true;
}

void TabBarUI::UpdateLocks() {
    for (int index : {CARDS_TAB, EVENTS_TAB})
        if (HasTab(index)) Tabs[index]->SetLocked(!IsTabEnabled(index));
}

void TabBarUI::CheckTutorials() {
    UserController* user = Profile();
    if (!user) return;
    const int highest = user->GetHighestEpisode();
    if (user->GetRunCount() == 1 && !user->IsWorkshopTutorialCompleted()) {
        StartTutorial(WORKSHOP_TAB);
    } else if (highest >= 2 && !user->IsCardTutorialCompleted()) {
        if (HasTab(CARDS_TAB)) Tabs[CARDS_TAB]->SetLocked(false);
        StartTutorial(CARDS_TAB);
    } else if (highest >= 3 && !user->IsEventsTutorialCompleted()) {
        if (HasTab(EVENTS_TAB)) Tabs[EVENTS_TAB]->SetLocked(false);
        StartTutorial(EVENTS_TAB);
    }
    if (highest > 1 && HasTab(CARDS_TAB)) Tabs[CARDS_TAB]->SetLocked(false);
    if (highest > 2 && HasTab(EVENTS_TAB)) Tabs[EVENTS_TAB]->SetLocked(false);
}

void TabBarUI::StartTutorial(int index) {
    _tutorialTab = index;
    TutorialStarted.Raise();
    Update();
}

void TabBarUI::Update() {
    if (_tutorialTab < 0 || !HasTab(_tutorialTab)) return;
    // The resume offer, a rating request or a help popup may be up: the hand waits for them.
    const PWPopupController* popups = Popups();
    const bool free = !popups || !popups->IsPopupActive();
    if (Tabs[_tutorialTab]->IsTutorialEnabled() != free) Tabs[_tutorialTab]->EnableTutorial(free);
}

void TabBarUI::TabBarSelected(int index) {
    if (index < 0 || index >= TAB_COUNT) {
        Log::Warning("Tab " + std::to_string(index) + " does not exist");
        return;
    }
    // Tested before anything changes, so a refused tap leaves the page, the highlight and the
    // selected index as they were, and raises no event.
    if (HasTab(index) && Tabs[index]->IsLocked()) {
        PlayLockedText(index);
        return;
    }
    if (SelectedRectTransform && index < static_cast<int>(Items.size()) && Items[index]) {
        SelectedRectTransform->GetTransform().SetParent(&Items[index]->GetTransform(), false);
        SelectedRectTransform->GetTransform().SetAsLastSibling();
    }
    RunTutorialStep(index);
    for (int i = 0; i < static_cast<int>(Pages.size()); ++i)
        if (Pages[i]) Pages[i]->SetShown(i == index);
    // Stored before the event is raised, so a listener that calls SelectedIndex gets the new tab.
    _selected = index;
    OnTabBarSelected.Raise(index);
}

void TabBarUI::RunTutorialStep(int index) {
    if (!HasTab(index) || index != _tutorialTab) return;
    _tutorialTab = -1;
    Tabs[index]->EnableTutorial(false);
    UserController* user = Profile();
    PWPopupController* popups = Popups();
    switch (index) {
        case CARDS_TAB:
            if (popups) popups->Show<CardHelpPopup>(nullptr);
            if (user) user->SetIsCardTutorialCompleted(true);
            break;
        case EVENTS_TAB:
            if (user) user->SetIsEventsTutorialCompleted(true);
            break;
        case WORKSHOP_TAB:
            if (popups) popups->Show<WorkshopHelpPopup>(nullptr);
            if (user) user->SetIsWorkshopTutorialCompleted(true);
            break;
        default:
            return;
    }
    TutorialCompleted.Raise();
}

// Restarts the hint from its low, transparent state on each tap, so quick taps do not stack
// animations.
void TabBarUI::PlayLockedText(int index) {
    if (index < 0 || index >= static_cast<int>(UnlockInfoTexts.size()) ||
        index >= static_cast<int>(UnlockInfoRectTransforms.size()))
        return;
    Text* text = UnlockInfoTexts[index];
    RectTransform* rect = UnlockInfoRectTransforms[index];
    if (!text || !rect) return;
    _hintTween.Kill(true);
    text->SetColor(HINT_COLOR);
    rect->AnchoredPosition.y = HINT_START_Y;
    auto alpha = [text] { return text->GetColor().a; };
    auto setAlpha = [text](float a) {
        Color c = text->GetColor();
        c.a = a;
        text->SetColor(c);
    };
    // The text rises for 0.4 s while it fades in during the first 0.2 s, holds for 0.5 s, then
    // fades out in 0.25 s: 1.15 s in all.
    _hintTween = Tweens::Sequence()
                     .Append(Tweens::To([rect] { return rect->AnchoredPosition.y; },
                                        [rect](float y) { rect->AnchoredPosition.y = y; }, HINT_END_Y, 0.4f))
                     .Join(Tweens::To(alpha, setAlpha, 1.0f, 0.2f))
                     .AppendInterval(0.5f)
                     .Append(Tweens::To(alpha, setAlpha, 0.0f, 0.25f));
    _hintTween.SetTarget(*GetGameObject());
}

void TabBarUI::OnNotEnoughGem() {
    TabBarSelected(STORE_TAB);
    if (!StoreContentTransform) return;
    RectTransform* content = StoreContentTransform;
    // The scroll starts from the top each time, wherever the player had left the content, and
    // travels from 0 to 825.
    content->AnchoredPosition.y = 0.0f;
    _storeTween.Kill(false);
    _storeTween = Tweens::To([content] { return content->AnchoredPosition.y; },
                             [content](float y) { content->AnchoredPosition.y = y; }, STORE_GEMS_Y, 0.5f)
                      .SetTarget(*content->GetGameObject());
}
