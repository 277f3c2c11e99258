#pragma once
// What one card does: its picture, title and effect at the current stars, and a table of its value
// at each star count from one to seven with the current row lit.

#include <array>

#include "economy/CardEnum.h"
#include "gameui/Popup.h"
#include "platform/math/Color.h"
#include "platform/pool/Prefab.h"
#include "shell/MenuContext.h"

class Image;
class Text;

class CardInfoPopup : public Popup {
public:
    explicit CardInfoPopup(const MenuContext& context) : _context(context) {}

    static constexpr int STAR_ROWS = 7;
    static constexpr Color RowGreyColor = Color::Rgb8(171, 171, 171);
    static constexpr Color CurrentValueColor = Color::Rgb8(37, 242, 255);

    ::CardEnum CardEnum = ::CardEnum::None;
    Image* IconImage = nullptr;
    Text* TitleText = nullptr;
    Text* DescriptionText = nullptr;
    std::array<Text*, STAR_ROWS> LevelTexts{};
    std::array<Text*, STAR_ROWS> ValueTexts{};

    static Prefab Template(const MenuContext& context);

    void Init(Action onComplete) override;
    void Init(Action onComplete, ::CardEnum card);
    void OnCloseButtonClicked();

private:
    MenuContext _context;
};
