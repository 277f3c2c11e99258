#pragma once
// A bot that taps what a player would, so that a headless run plays the game's loop by itself:
// in the menu it follows a tab tutorial, buys a workshop level, draws a card and buys a potion
// upgrade when it can, enters an event that is open today when it has the free join or a ticket,
// and otherwise presses the play button; in battle it watches a speed advert when one is ready,
// claims a daily task that is done, buys upgrades and unlocks new kinds through the unlock popup's
// cards; at the end it watches the doubling advert when one is ready, else goes home; it resumes an
// interrupted run and closes help and rating popups. Given a product, it first buys it once in the
// store (the store's sheet is answered by the store stand-in's own setting headless).

#include <string>

#include "battle/BattleContext.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/math/Vector2.h"
#include "shell/MenuContext.h"

class Popup;
class UnlockUnitPopup;

class AutoplayBot : public Component {
public:
    explicit AutoplayBot(const MenuContext& context) : _context(context) {}

    /// Seconds the bot waits on a screen before it taps, as a player would look first.
    float ThinkSeconds = 1.0f;
    /// Seconds between two taps on the army panel during a battle.
    float BattleTapSeconds = 0.6f;
    /// The bot starts saving for the next kind once its gold is a quarter of the price.
    static constexpr double SAVING_REACH = 4.0;
    /// From this share of the price on (a level's reward can bring it there) it buys nothing else.
    static constexpr double SAVE_ALL_SHARE = 0.75;
    /// Gold added once to each battle when play begins, the way the development gold key adds it.
    double BattleGold = 0.0;

    /// A product id to buy once in the store before the first run; "" buys nothing.
    std::string BuyProduct;

    /// The battle the gameplay scene's builder has just made; the bot plays it until the scene goes
    /// (the context's scene part is then empty).
    void SetBattle(BattleContextPtr battle) { _battle = std::move(battle); }

    void Awake() override;
    void OnDestroy() override;
    void Update() override;
    /// Feeds the queued tap into the input before a frame; the app loop calls it, since input
    /// injected during a frame would be cleared before anyone read it.
    static void BeforeFrame();

private:
    /// Queues a tap at a window point: down in the next frame, up in the one after.
    void Tap(Vector2 windowPoint);
    void PlayBattle();
    void PlayMenu();
    /// One step of buying BuyProduct; false when there is nothing (more) to do.
    bool ShopInMenu();
    void AnswerPopup(Popup* popup);
    void AnswerUnlockPopup(UnlockUnitPopup* unlock);
    /// One step of the between-runs shopping; false once there is nothing left to do on this visit.
    bool Shop();
    bool ShowTab(const char* tabName, const char* pageName);
    /// One step towards entering an open event; false once there is nothing to enter on this visit.
    bool JoinEvent();
    /// Workshop levels bought on one menu visit at most.
    static constexpr int WORKSHOP_TAPS = 3;
    int _shopStage = 0;
    int _workshopTaps = 0;
    bool _eventTried = false;
    double _nextMenuTap = 0.0;
    const Popup* _popup = nullptr;
    double _popupSeenAt = 0.0;
    bool _popupAnswered = false;
    double _nextBattleTap = 0.0;
    int _scrollStep = 0;
    const void* _goldGivenIn = nullptr;
    double _cardsSeenAt = -1.0;
    double _sceneSeenAt = -1.0;
    const void* _scene = nullptr;
    enum class BuyStep { Idle, Scrolled, Tapped, Done };
    BuyStep _buyStep = BuyStep::Idle;
    double _buyTappedAt = 0.0;
    Subscription _bought;
    Subscription _buyFailed;

private:
    MenuContext _context;
    BattleContextPtr _battle;
};
