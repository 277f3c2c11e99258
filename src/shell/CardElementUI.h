#pragma once
// One card on the card page, used both in the collection and in the slots: its picture and name, its
// stars and its progress towards the next star (copies), a lock while not owned, and a marker while
// it sits in a slot. A short press raises CardSelected, a long press CardLongPressed.

#include <vector>

#include "economy/CardEnum.h"
#include "economy/CardRarity.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/math/Color.h"
#include "platform/ui/IconKind.h"
#include "shell/MenuContext.h"

class Button;
class ButtonLongPress;
class GameObject;
class Image;
class Text;
class Transform;
struct CardData;

class CardElementUI : public Component {
public:
    explicit CardElementUI(const MenuContext& context) : _context(context) {}

    static inline Event<CardElementUI*> CardSelected;
    static inline Event<CardElementUI*> CardLongPressed;

    static constexpr Color DefaultBackgroundColor = Color::Rgb8(44, 58, 96);
    static constexpr Color EmptyBackgroundColor = Color::Rgb8(22, 30, 52);

    ::Button* Button = nullptr;
    ::ButtonLongPress* LongPress = nullptr;
    GameObject* LockedParent = nullptr;
    GameObject* UnlockedParent = nullptr;
    GameObject* SelectedImageObject = nullptr;
    Text* NameText = nullptr;
    Text* CountText = nullptr;
    Image* CardImage = nullptr;
    Image* BackgroundImage = nullptr;
    /// The progress bar towards the next star, filled by copies.
    Image* ProgressFill = nullptr;
    GameObject* ProgressBar = nullptr;
    Transform* StarParent = nullptr;

    /// Builds an element of `size` under `parent`.
    static CardElementUI* Create(const MenuContext& context, Transform* parent, const char* name, float width,
                                 float height);
    /// The picture drawn for a card, and the colour of its rarity.
    static IconKind CardIcon(CardEnum card);
    static Color RarityColor(CardRarity rarity);

    /// Binds a card (null for an empty slot) and refreshes.
    void SetData(const CardData* data);
    void UpdateUI();
    void SetLocked(bool isLocked);
    void EnableCardCount(bool isEnabled);
    void SetSelected(bool isSelected);
    void SetEmpty(bool isEmpty);
    void EnableCardSelection(bool isEnabled);
    void InitStars(int starCount);

    const CardData* Data() const { return _data; }
    bool IsSelectionEnabled() const { return _selectionEnabled; }
    bool IsLocked() const { return _locked; }
    bool IsEmpty() const { return _empty; }
    int StarCount() const { return static_cast<int>(_stars.size()); }

private:
    const CardData* _data = nullptr;
    bool _selectionEnabled = true;
    bool _locked = false;
    bool _empty = false;
    bool _countEnabled = true;
    float _starSize = 30.0f;
    std::vector<GameObject*> _stars;

private:
    MenuContext _context;
};
