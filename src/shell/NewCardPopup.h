#pragma once
// The reveal of a drawn card: a burst behind the card, then the card, its rarity rising into place,
// a "NEW" label for a first copy, its effect at its stars, and finally the claim button.

#include <vector>

#include "economy/CardEnum.h"
#include "gameui/Popup.h"
#include "platform/pool/Prefab.h"
#include "platform/tween/TweenHandle.h"
#include "shell/MenuContext.h"

class Button;
class CanvasGroup;
class Image;
class Text;
class Transform;

class NewCardPopup : public Popup {
public:
    explicit NewCardPopup(const MenuContext& context) : _context(context) {}

    static constexpr float RarityTextStartY = -40.0f;
    static constexpr float RarityTextEndY = 40.0f;

    CardEnum Card = CardEnum::None;
    Text* RarityText = nullptr;
    Text* DescriptionText = nullptr;
    Text* NewText = nullptr;
    Text* CardTitleText = nullptr;
    Image* CardImage = nullptr;
    Transform* StarParent = nullptr;
    Transform* ParticleTransform = nullptr;
    CanvasGroup* CardCanvasGroup = nullptr;
    Transform* ClaimButtonTransform = nullptr;

    static Prefab Template(const MenuContext& context);

    void Init(Action onComplete) override;
    void Init(Action onComplete, CardEnum card);
    void OnClaimButtonClicked();
    void OnCloseButtonClicked();
    /// The reveal has played to its end.
    bool IsRevealComplete() const { return _revealComplete; }
    int StarCount() const { return _starCount; }

private:
    void PlayReveal(bool isFirstCopy);

    SequenceHandle _sequence;
    bool _revealComplete = false;
    int _starCount = 0;

private:
    MenuContext _context;
};
