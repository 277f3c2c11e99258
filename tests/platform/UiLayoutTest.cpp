/*
 * Checks where layout places rects, against coordinates worked out by hand. Anchors, pivot and
 * size give a rect inside its parent, and the canvas scale maps canvas units to window pixels.
 * Layout groups and the grid place their children when RebuildLayout runs, so a test finishes its
 * settings, rebuilds, and only then reads positions. Canvas y grows upwards, so content stacked
 * from the top counts down from 1920.
 */
#include <cmath>

#include "UiTestSupport.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/HorizontalLayoutGroup.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/SafeArea.h"
#include "platform/ui/VerticalLayoutGroup.h"

namespace {
// A failure is reported at a line in this helper, so what names the case that caused it. The
// checks do not stop at the first mismatch, which shows all wrong sides at once.
void ExpectRect(const Rect& got, const Rect& want, const char* what = "") {
    EXPECT_NEAR(got.x, want.x, 0.01f) << what;
    EXPECT_NEAR(got.y, want.y, 0.01f) << what;
    EXPECT_NEAR(got.width, want.width, 0.01f) << what;
    EXPECT_NEAR(got.height, want.height, 0.01f) << what;
}
}  // namespace

class UiLayoutTest : public UiTest {};

TEST_F(UiLayoutTest, AnchorsPivotAndSizeGiveTheRect) {
    struct Case {
        const char* Name;
        Vector2 AnchorMin, AnchorMax, Pivot, Position, SizeDelta;
        Rect Want;  // inside a parent at (100, 200, 400, 600)
    };
    // Stretch inset: the anchors span the parent's 400 by 600, and the size delta shrinks that to
    // 380 by 560. The pivot point is the parent's centre (300, 500) plus (5, -5), and taking off
    // half the size gives (115, 215). Top-left pinned: the corner (100, 800) plus (10, -20) is the
    // top left of the rect, so its bottom is 780 - 50 = 730.
    const Case cases[] = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {250, 475, 100, 50}},
        {"top-left pinned", {0, 1}, {0, 1}, {0, 1}, {10, -20}, {100, 50}, {110, 730, 100, 50}},
        {"stretch inset", {0, 0}, {1, 1}, {0.5f, 0.5f}, {5, -5}, {-20, -40}, {115, 215, 380, 560}},
        {"bottom strip", {0, 0}, {1, 0}, {0.5f, 0}, {0, 30}, {0, 80}, {100, 230, 400, 80}},
        {"right pivot", {1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-10, 0}, {60, 60}, {430, 470, 60, 60}},
    };
    RectTransform* parent = UiFactory::CreateRect("Parent", Root());
    parent->SetFixed(RectTransform::BottomLeft, {400, 600}, {100, 200});
    for (const Case& c : cases) {
        RectTransform* rt = UiFactory::CreateRect(c.Name, &parent->GetGameObject()->GetTransform());
        rt->AnchorMin = c.AnchorMin;
        rt->AnchorMax = c.AnchorMax;
        rt->Pivot = c.Pivot;
        rt->AnchoredPosition = c.Position;
        rt->SizeDelta = c.SizeDelta;
        ExpectRect(rt->WorldRect(), c.Want, c.Name);
        // Placing a rect where it already is changes nothing, whatever the anchors.
        const Rect before = rt->LayoutRect();
        // The call has to work position and size delta back out of a plain rect. For the stretched
        // case a width of 380 against an anchor span of 400 must give -20 again.
        rt->SetRectInParent(before, parent->LayoutRect());
        ExpectRect(rt->LayoutRect(), before, c.Name);
    }
}

TEST_F(UiLayoutTest, CanvasScalesTheReferenceResolutionToTheWindow) {
    struct Case {
        int W, H;
        float Scale;
        Vector2 CanvasSize;
    };
    // The scale is the smaller of W / 1080 and H / 1920, and the canvas size is the window divided
    // by it. For 1440 by 1920 that is min(1.33, 1) = 1, so the extra width becomes extra canvas.
    const Case cases[] = {
        {1080, 1920, 1.0f, {1080, 1920}},
        {540, 960, 0.5f, {1080, 1920}},
        {1080, 2400, 1.0f, {1080, 2400}},  // a taller phone: more canvas height, same width
        {1440, 1920, 1.0f, {1440, 1920}},  // a wider window: limited by the height
    };
    for (const Case& c : cases) {
        Screen::SetSize(c.W, c.H);
        EXPECT_FLOAT_EQ(MainCanvas->ScaleFactor(), c.Scale) << c.W << "x" << c.H;
        EXPECT_NEAR(MainCanvas->CanvasSize().x, c.CanvasSize.x, 0.01f);
        EXPECT_NEAR(MainCanvas->CanvasSize().y, c.CanvasSize.y, 0.01f);
        const Vector2 p = MainCanvas->WindowToCanvas({10, 20});
        // For the 540 by 960 window, window y 20 becomes (960 - 20) / 0.5 = 1880. Converting back
        // must return the starting point.
        EXPECT_NEAR(p.y, (c.H - 20) / c.Scale, 0.01f) << "canvas y grows upwards";
        const Vector2 back = MainCanvas->CanvasToWindow(p);
        EXPECT_NEAR(back.x, 10, 0.01f);
        EXPECT_NEAR(back.y, 20, 0.01f);
    }
}

TEST_F(UiLayoutTest, LocalScaleShrinksAboutThePivotAndReachesChildren) {
    RectTransform* panel = UiFactory::CreateRect("Panel", Root());
    panel->SetFixed(RectTransform::BottomLeft, {200, 100}, {100, 100});
    // Moving the pivot to the centre changes what AnchoredPosition refers to, so the position is
    // set again: (100, 100) plus half the size is (200, 150).
    panel->Pivot = {0.5f, 0.5f};
    panel->AnchoredPosition = {200, 150};  // centre at (200, 150)
    RectTransform* child = UiFactory::CreateStretch("Child", &panel->GetGameObject()->GetTransform());
    panel->GetGameObject()->GetTransform().SetLocalScale({0.5f, 0.5f, 1});
    // Half of 200 by 100 is 100 by 50, kept centred on the pivot: 200 - 50 = 150 and 150 - 25 =
    // 125. The child fills the panel and has no scale of its own, so an equal rect shows that the
    // parent's scale reaches it.
    ExpectRect(panel->WorldRect(), {150, 125, 100, 50});
    ExpectRect(child->WorldRect(), {150, 125, 100, 50});
}

TEST_F(UiLayoutTest, VerticalGroupStacksChildrenAndFitsItsHeight) {
    RectTransform* list = UiFactory::CreateRect("List", Root());
    list->SetFixed(RectTransform::TopLeft, {500, 10}, {0, 0});
    auto* layout = list->GetGameObject()->AddComponent<VerticalLayoutGroup>();
    // The order is left, right, top, bottom, as the expected positions below show.
    layout->Padding = {10, 10, 20, 30};
    layout->Spacing = 5;
    // Only the width is controlled: the rows' own 50 becomes 500 - 10 - 10 = 480, while their
    // heights of 100, 110 and 120 are kept.
    layout->ChildControlWidth = true;
    layout->ChildForceExpandWidth = true;
    // The list starts 10 high, and fitting replaces that with the content height of 390.
    layout->FitHeightToContent = true;
    std::vector<RectTransform*> rows;
    for (int i = 0; i < 3; ++i) {
        RectTransform* row =
            UiFactory::CreateRect("Row" + std::to_string(i), &list->GetGameObject()->GetTransform());
        row->SizeDelta = {50, 100.0f + 10 * i};
        rows.push_back(row);
    }
    // A hidden row and one that opts out take no room.
    UiFactory::CreateRect("Hidden", &list->GetGameObject()->GetTransform())
        ->GetGameObject()
        ->SetActive(false);
    UiFactory::CreateRect("Free", &list->GetGameObject()->GetTransform())
        ->GetGameObject()
        ->AddComponent<LayoutElement>()
        ->IgnoreLayout = true;
    MainCanvas->RebuildLayout();

    const float top = 1920;
    EXPECT_NEAR(list->Size().y, 20 + 100 + 5 + 110 + 5 + 120 + 30, 0.01f);
    // The list hangs from the top left corner, so it grows downwards. The rows' lower edges come
    // out at 1800, 1685 and 1560.
    ExpectRect(rows[0]->WorldRect(), {10, top - 20 - 100, 480, 100}, "row 0");
    ExpectRect(rows[1]->WorldRect(), {10, top - 20 - 100 - 5 - 110, 480, 110}, "row 1");
    ExpectRect(rows[2]->WorldRect(), {10, top - 20 - 100 - 5 - 110 - 5 - 120, 480, 120}, "row 2");
}

TEST_F(UiLayoutTest, HorizontalGroupAlignsAndSharesSpareRoom) {
    RectTransform* bar = UiFactory::CreateRect("Bar", Root());
    bar->SetFixed(RectTransform::BottomLeft, {1000, 200}, {40, 0});
    auto* layout = bar->GetGameObject()->AddComponent<HorizontalLayoutGroup>();
    layout->Spacing = 20;
    layout->ChildAlignment = TextAnchor::MiddleCenter;
    std::vector<RectTransform*> items;
    for (int i = 0; i < 3; ++i) {
        RectTransform* item = UiFactory::CreateRect("Item", &bar->GetGameObject()->GetTransform());
        item->SizeDelta = {100, 80};
        items.push_back(item);
    }
    MainCanvas->RebuildLayout();
    // Block of 340 centred in 1000: starts at 40 + 330.
    ExpectRect(items[0]->WorldRect(), {370, 60, 100, 80});
    // Each item starts 100 + 20 after the one before, so the third is at 370 + 240 = 610.
    // Vertically (200 - 80) / 2 leaves 60 below.
    ExpectRect(items[2]->WorldRect(), {610, 60, 100, 80});

    // Control lets the group write the children's sizes, and force expand hands them the spare
    // room. The items' own 100 by 80 is replaced by 320 by 200.
    layout->ChildControlWidth = true;
    layout->ChildForceExpandWidth = true;
    layout->ChildControlHeight = true;
    layout->ChildForceExpandHeight = true;
    MainCanvas->RebuildLayout();
    // Five tabs' worth: each takes a third of what is left after the spacing.
    const float w = (1000 - 40) / 3.0f;
    ExpectRect(items[0]->WorldRect(), {40, 0, w, 200});
    // The second item starts at 40 + 320 + 20 = 380.
    ExpectRect(items[1]->WorldRect(), {40 + w + 20, 0, w, 200});
}

TEST_F(UiLayoutTest, GridFillsRowsFromTheTopLeft) {
    RectTransform* grid = UiFactory::CreateRect("Grid", Root());
    grid->SetFixed(RectTransform::TopLeft, {700, 10}, {0, 0});
    auto* layout = grid->GetGameObject()->AddComponent<GridLayoutGroup>();
    layout->CellSize = {200, 250};
    layout->Spacing = {30, 40};
    layout->Padding = {10, 10, 10, 10};
    layout->FitHeightToContent = true;
    std::vector<RectTransform*> cells;
    for (int i = 0; i < 5; ++i)
        cells.push_back(UiFactory::CreateRect("Cell", &grid->GetGameObject()->GetTransform()));
    MainCanvas->RebuildLayout();
    // 680 inner width fits three 200-wide cells with 30 between them.
    ExpectRect(cells[0]->WorldRect(), {10, 1920 - 10 - 250, 200, 250});
    // Three columns need 3 × 200 + 2 × 30 = 660 of the 680 available, and a fourth would need 890.
    // The third cell therefore starts at 10 + 460 = 470, and the fourth opens the second row.
    ExpectRect(cells[2]->WorldRect(), {10 + 2 * 230, 1920 - 10 - 250, 200, 250});
    ExpectRect(cells[3]->WorldRect(), {10, 1920 - 10 - 250 - 40 - 250, 200, 250});
    EXPECT_NEAR(grid->Size().y, 10 + 250 + 40 + 250 + 10, 0.01f);

    // A fixed count replaces the number that would fit. Five cells in two columns take three rows,
    // so the last cell is alone at the left of the third row, with its lower edge at 1080.
    layout->Constraint = GridConstraint::FixedColumnCount;
    layout->ConstraintCount = 2;
    MainCanvas->RebuildLayout();
    ExpectRect(cells[4]->WorldRect(), {10, 1920 - 10 - 3 * 250 - 2 * 40, 200, 250});
}

TEST_F(UiLayoutTest, SafeAreaInsetsItsRect) {
    // The insets are fractions of the screen, with the top first and the bottom second: 0.05 ×
    // 1920 = 96 and 0.025 × 1920 = 48.
    Screen::SetSafeAreaInsets({0.05f, 0.025f, 0.0f, 0.0f});
    RectTransform* safe = UiFactory::CreateStretch("Safe", Root());
    safe->GetGameObject()->AddComponent<SafeArea>();
    RectTransform* topBar = UiFactory::CreateRect("TopBar", &safe->GetGameObject()->GetTransform());
    // The bar is anchored to the top edge of its parent, so it moves down with the safe area and
    // ends at 1824 instead of 1920.
    topBar->SetHorizontalStretch(1, 100);
    MainCanvas->RebuildLayout();
    ExpectRect(safe->WorldRect(), {0, 48, 1080, 1920 - 96 - 48});
    EXPECT_NEAR(topBar->WorldRect().YMax(), 1920 - 96, 0.01f) << "the top bar sits under the notch";
}
