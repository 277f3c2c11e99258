/*
 * Builds a purchase confirmation sheet from UI objects under one root canvas and passes the
 * player's choice to a callback. The constructor creates the whole hierarchy and wires both
 * buttons to Answer, which hands the choice over at most once. The callback may delete the sheet,
 * and the destructor then takes the root down. The root and the two texts that are read back later
 * are held as Refs, and each is checked for null before use.
 */
#include "platform/services/LocalStoreSheet.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"

namespace {
constexpr Color SHEET_DIM = Color::Rgb8(0, 0, 0, 150);
constexpr Color SHEET = Color::Rgb8(244, 246, 250);
constexpr Color SHEET_LINE = Color::Rgb8(214, 220, 232);
constexpr Color SHEET_MUTED = Color::Rgb8(96, 104, 124);
constexpr Color STORE_BLUE = Color::Rgb8(26, 115, 232);
}  // namespace

LocalStoreSheet::LocalStoreSheet(const std::string& title, const std::string& description,
                                 const std::string& price, IconKind icon,
                                 std::function<void(bool buy)> onAnswer)
    : _onAnswer(std::move(onAnswer)) {
    GameObject* root = GameObject::Create("StoreSheet");
    // Scene loads leave the root alone, so the sheet stays up until the destructor destroys it.
    GameObject::DontDestroyOnLoad(root);
    root->AddComponent<Canvas>()->SortOrder = SORT_ORDER;
    root->AddComponent<RectTransform>()->SetStretch();
    _root = root;
    Transform* t = &root->GetTransform();

    // The dim takes every tap away from the game while the sheet is up.
    UiFactory::CreateDim("StoreSheetDim", t, SHEET_DIM)->GetRectTransform()->SetStretch();
    Image* sheet = UiFactory::CreatePanel("StoreSheetPanel", t, SHEET, 44.0f);
    sheet->GetRectTransform()->SetHorizontalStretch(0.0f, 860, 0, 0, 0);
    Transform* s = &sheet->GetTransform();

    Image* grip = UiFactory::CreatePanel("StoreSheetGrip", s, SHEET_LINE, 8.0f);
    grip->GetRectTransform()->SetFixed(RectTransform::Top, {140, 16}, {0, -24});
    Text* store = UiFactory::CreateLabel("StoreName", s, "Velmora Test Store", 40, SHEET_MUTED,
                                         TextAlignH::Left, false);
    store->GetRectTransform()->SetHorizontalStretch(1.0f, 60, -80, 70, 70);

    Image* iconPanel = UiFactory::CreatePanel("StoreProductIcon", s, UiPalette::Panel, 30.0f);
    // Offset 70 plus width 170 puts the icon's right edge at 240, and the texts start at 270, so
    // an icon wider than 200 would run under them.
    iconPanel->GetRectTransform()->SetFixed(RectTransform::TopLeft, {170, 170}, {70, -170});
    UiFactory::CreateIcon("Icon", &iconPanel->GetTransform(), icon, 120)
        ->GetRectTransform()
        ->SetFixed(RectTransform::Center, {120, 120});
    Text* name = UiFactory::CreateLabel("StoreProductTitle", s, title, 58, UiPalette::TextDark,
                                        TextAlignH::Left, false);
    // The title is 80 high from -180, so it ends at -260, where the description begins; a change
    // to one height means moving the rows below it.
    name->GetRectTransform()->SetFixed(RectTransform::TopLeft, {700, 80}, {270, -180});
    name->BestFit = true;
    _title = name;
    Text* about = UiFactory::CreateLabel("StoreProductDescription", s, description, 38, SHEET_MUTED,
                                         TextAlignH::Left, false);
    about->GetRectTransform()->SetFixed(RectTransform::TopLeft, {700, 90}, {270, -260});
    about->BestFit = true;

    Image* line = UiFactory::CreateImage("StoreSheetLine", s, SHEET_LINE);
    line->GetRectTransform()->SetHorizontalStretch(1.0f, 4, -380, 70, 70);
    Text* priceCaption =
        UiFactory::CreateLabel("StorePriceCaption", s, "Price", 44, SHEET_MUTED, TextAlignH::Left, false);
    priceCaption->GetRectTransform()->SetFixed(RectTransform::TopLeft, {400, 90}, {70, -400});
    Text* priceText =
        UiFactory::CreateLabel("StorePriceText", s, price, 66, UiPalette::TextDark, TextAlignH::Right, false);
    priceText->GetRectTransform()->SetFixed(RectTransform::TopRight, {500, 90}, {-70, -400});
    _price = priceText;
    Text* note = UiFactory::CreateLabel("StoreSheetNote", s, "Test purchase: no money is charged", 34,
                                        SHEET_MUTED, TextAlignH::Center, false);
    note->GetRectTransform()->SetHorizontalStretch(1.0f, 60, -500, 70, 70);

    Button* cancel = UiFactory::CreateButton("StoreCancelButton", s, "Cancel", ButtonStyle::Grey, {420, 150});
    // The buttons are 420 wide and sit 460 apart (-230 and 230), which leaves a gap of 40 between
    // them.
    UiFactory::RectOf(cancel)->SetFixed(RectTransform::Bottom, {420, 150}, {-230, 90});
    // The handler captures this as a raw pointer, so it must not run once the sheet is gone; the
    // button sits under the root that the destructor destroys.
    cancel->OnClick.Subscribe([this] { Answer(false); }).Release();
    Button* buy = UiFactory::CreateButton("StoreBuyButton", s, "Buy", ButtonStyle::Blue, {420, 150});
    UiFactory::RectOf(buy)->SetFixed(RectTransform::Bottom, {420, 150}, {230, 90});
    UiFactory::ButtonFace(buy)->SetColor(STORE_BLUE);
    buy->OnClick.Subscribe([this] { Answer(true); }).Release();
}

LocalStoreSheet::~LocalStoreSheet() {
    if (GameObject* root = _root.Get()) GameObject::Destroy(root);
}

// Empties the stored callback before calling it, so a second tap, or a nested call from inside the
// callback, returns at the first line. Buy followed quickly by Cancel gives a single call with
// true.
void LocalStoreSheet::Answer(bool buy) {
    if (!_onAnswer) return;
    // The callback runs from a local because it may delete this sheet, and _onAnswer with it,
    // while it is still executing. The explicit null is needed since a moved-from std::function
    // has no guaranteed state.
    auto answer = std::move(_onAnswer);
    _onAnswer = nullptr;
    answer(buy);  // may destroy this sheet
}

GameObject* LocalStoreSheet::Root() const {
    return _root.Get();
}

// Reads the label itself rather than a stored copy, and gives an empty string once that label is
// gone.
std::string LocalStoreSheet::PriceText() const {
    const Text* text = _price.Get();
    return text ? text->GetText() : "";
}

std::string LocalStoreSheet::TitleText() const {
    const Text* text = _title.Get();
    return text ? text->GetText() : "";
}
