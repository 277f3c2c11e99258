#pragma once
// A unit kind's details, opened from its portrait in the army panel: name and description, the
// damage the kind dealt in this run and its share of the army's damage, its living and total
// count, its speed, power and health, and a button that removes one unit of the kind.

#include <utility>

#include "battle/BattleContext.h"
#include "gameui/Popup.h"
#include "platform/core/Event.h"
#include "platform/pool/Prefab.h"

class Button;
class Image;
class Text;

class UnitPopup : public Popup {
public:
    explicit UnitPopup(BattleContextPtr context) : _context(std::move(context)) {}

    /// The kind shown; written by the popup manager before Init.
    int UnitId = 0;
    Text* TitleText = nullptr;
    Text* DescriptionText = nullptr;
    Text* DamageDealtText = nullptr;
    Text* CountText = nullptr;
    Text* SpeedText = nullptr;
    Text* PowerText = nullptr;
    Text* HealthText = nullptr;
    Text* DamagePercentageText = nullptr;
    Button* DestroyButton = nullptr;
    Image* IconImage = nullptr;

    /// The popup as the battle of `context` shows it.
    static Prefab Template(BattleContextPtr context);

    void Init(Action onComplete) override;
    /// The manager's typed entry: the kind first, then the plain Init.
    void Init(Action onComplete, int unitId);
    void Refresh();
    /// The destroy button: removes one unit of the kind (a "ball" of the army).
    void OnDestroyBallClicked();
    void OnCloseButtonClicked();
    /// Whether the destroy button may remove a unit of the kind now.
    bool CanDestroy() const;

    void Awake() override;
    void OnDestroy() override;

private:
    BattleContextPtr _context;
    void Build();
    Subscription _died;
};
