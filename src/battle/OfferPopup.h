#pragma once
// The in-run offer: 5 gems or the current level's cash times the remote multiplier, for a rewarded
// video (or the interstitial fill). Opened from the battle's offer button; every answer, accepted or
// turned down, goes to analytics.

#include <memory>
#include <utility>

#include "battle/BattleContext.h"
#include "battle/OfferType.h"
#include "economy/BigAmount.h"
#include "gameui/Popup.h"
#include "platform/pool/Prefab.h"

class GameObject;
class RewardedVideoOffer;
class Text;

class OfferPopup : public Popup {
public:
    static constexpr int OFFER_GEM = 5;
    /// A draw above this gives the cash offer.
    static constexpr float CASH_CHANCE_THRESHOLD = 0.3f;

    /// The popup as the battle of `context` shows it.
    static Prefab Template(BattleContextPtr context);

    GameObject* GemParent = nullptr;
    Text* GemText = nullptr;
    GameObject* CashParent = nullptr;
    Text* CashText = nullptr;
    GameObject* LoadingButton = nullptr;
    GameObject* LoadedButton = nullptr;

    explicit OfferPopup(BattleContextPtr context);
    ~OfferPopup() override;

    void Init(Action onComplete) override;
    /// The watch button.
    void OnButtonClicked();
    void OnCloseButtonClicked();
    void OnHide() override;
    void OnDestroy() override;

    OfferType GetOfferType() const { return _offerType; }
    const BigAmount& OfferCash() const { return _offerCash; }
    bool IsAdRewarded() const { return _isAdRewarded; }

private:
    BattleContextPtr _context;
    void Build();
    void UpdateView();
    void UpdateButtons();
    void Grant();

    OfferType _offerType = OfferType::Cash;
    int _offerGem = OFFER_GEM;
    BigAmount _offerCash;
    bool _isAdRewarded = false;
    bool _isInterstitial = false;
    bool _responseSent = false;
    bool _closing = false;
    std::unique_ptr<RewardedVideoOffer> _offer;
};
