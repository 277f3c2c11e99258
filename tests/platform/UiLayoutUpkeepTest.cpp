// The canvas keeps the list of its layout controllers between passes; these tests hold it to what a
// walk of the whole tree gives, after every kind of change that can move a rect.

#include <functional>
#include <vector>

#include "UiTestSupport.h"
#include "platform/core/GameObject.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/HorizontalLayoutGroup.h"
#include "platform/ui/LayoutController.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/SafeArea.h"
#include "platform/ui/VerticalLayoutGroup.h"

namespace {
// The layout pass as a walk of every object: sizes bottom-up, then placement top-down, skipping
// inactive objects and disabled controllers.
void SizePass(GameObject* node, const Canvas& canvas) {
    // Returning before the children are visited leaves out the whole subtree, so an active object
    // below a hidden one takes no part either.
    if (!node->ActiveSelf()) return;
    // Children go first because a group's size is made from its children's sizes: a fitted list
    // can't know its height until each row below it has worked out its own.
    for (auto* child : node->GetTransform().Children()) SizePass(child->GetGameObject(), canvas);
    // LayoutController is an interface beside Component, so Enabled() is reached by a cast across
    // the two. The cast result isn't tested: a controller that isn't also a Component would be a
    // null dereference here.
    for (auto* c : node->GetComponents<LayoutController>())
        if (dynamic_cast<Component*>(c)->Enabled()) c->CalculateLayout(canvas);
}
// The reverse order of SizePass: an object's own controllers place its children before the walk
// goes down, so each child lays out its own children inside a rect that is already final for this
// pass.
void PlacePass(GameObject* node, const Canvas& canvas) {
    if (!node->ActiveSelf()) return;
    for (auto* c : node->GetComponents<LayoutController>())
        if (dynamic_cast<Component*>(c)->Enabled()) c->ApplyLayout(canvas);
    for (auto* child : node->GetTransform().Children()) PlacePass(child->GetGameObject(), canvas);
}
// Sizing finishes for the whole tree before anything is placed. Interleaving the two would let a
// group place its children by sizes left over from the previous pass.
void WalkWholeTree(Canvas* canvas) {
    SizePass(canvas->GetGameObject(), *canvas);
    PlacePass(canvas->GetGameObject(), *canvas);
}

// The element's rect by its definition: inside the nearest rect above it, or the canvas.
Rect RectByDefinition(const RectTransform* rt) {
    // This ends the recursion. Only a root canvas takes the canvas rect; a nested canvas fails
    // IsRootCanvas() and falls through, to be measured inside the rect above it like any other
    // element.
    if (auto* canvas = rt->GetGameObject()->GetComponent<Canvas>(); canvas && canvas->IsRootCanvas())
        return canvas->CanvasRect();
    if (RectTransform* parent = rt->ParentRect()) return rt->ComputeRect(RectByDefinition(parent));
    if (Canvas* canvas = rt->GetCanvas()) return rt->ComputeRect(canvas->CanvasRect());
    // With neither a rect nor a canvas above, the element is measured in a fixed 1080 x 1920 area.
    // It doesn't follow Screen::SetSize, so such an element keeps its expected rect when the
    // window changes.
    return rt->ComputeRect(Rect{0, 0, 1080.0f, 1920.0f});
}

// The element's canvas mapping by its definition: its parent's, then its own scale about its pivot.
UiSpace SpaceByDefinition(const RectTransform* rt) {
    // A root canvas starts the chain with a default UiSpace, and its own local scale is left out
    // of the mapping.
    if (auto* canvas = rt->GetGameObject()->GetComponent<Canvas>(); canvas && canvas->IsRootCanvas())
        return UiSpace{};
    UiSpace parent;
    // The parent is the nearest rect, not the nearest object, so the scale of a plain object lying
    // between two rects never enters the result.
    if (RectTransform* p = rt->ParentRect()) parent = SpaceByDefinition(p);
    const Rect r = RectByDefinition(rt);
    const Vector3 s = rt->GetGameObject()->GetTransform().LocalScale();
    // The pivot as a point in unscaled canvas units: a rect at x 100, 200 wide, with pivot 0.5
    // gives 200.
    const Vector2 pivot{r.x + r.width * rt->Pivot.x, r.y + r.height * rt->Pivot.y};
    UiSpace out;
    // The offset makes up for the scaling so that the pivot stays where the parent's mapping puts
    // it. With parent offset 0, parent scale 1, pivot 200 and own scale 0.5, the offset is 200 *
    // 0.5 = 100, and 100 + 0.5 * 200 is 200 again.
    out.Offset = {parent.Offset.x + parent.Scale.x * pivot.x * (1.0f - s.x),
                  parent.Offset.y + parent.Scale.y * pivot.y * (1.0f - s.y)};
    out.Scale = {parent.Scale.x * s.x, parent.Scale.y * s.y};
    return out;
}

// Exact equality with no tolerance. Both sides are expected to come from the same arithmetic on
// the same inputs, so even a difference in rounding counts as a failure.
bool Same(Vector2 a, Vector2 b) {
    return a.x == b.x && a.y == b.y;
}

// One screen's worth of layout: a safe-area frame, a fitted list of rows (each a row of cells), a
// grid and a nested canvas with its own row.
struct Screenful {
    // These pointers are only handles into the tree under Root, which is what gets destroyed at
    // the end. A change may destroy or move what they point at, so after one the checks go through
    // Root and not through these fields.
    Canvas* Root = nullptr;
    RectTransform* Frame = nullptr;
    VerticalLayoutGroup* List = nullptr;
    std::vector<RectTransform*> Rows;
    GridLayoutGroup* Grid = nullptr;
    RectTransform* Plain = nullptr;  // no layout of its own
    GameObject* Holder = nullptr;    // a plain object holding the nested canvas
    HorizontalLayoutGroup* NestedRow = nullptr;
};

// Builds the same tree in the same order whatever the name. ExpectSameRects pairs the rects of two
// screens by index, so anything here that varied between calls would pair unrelated elements.
Screenful Build(const std::string& name) {
    Screenful s;
    s.Root = UiFactory::CreateCanvas(name);
    Transform* root = &s.Root->GetGameObject()->GetTransform();
    s.Frame = UiFactory::CreateStretch("Frame", root);
    s.Frame->GetGameObject()->AddComponent<SafeArea>();
    RectTransform* list = UiFactory::CreateRect("List", &s.Frame->GetTransform());
    // Anchored along the whole top edge with the pivot on it, so the list grows downwards. Its
    // height starts at 0 and comes from FitHeightToContent.
    list->AnchorMin = {0, 1};
    list->AnchorMax = {1, 1};
    list->Pivot = {0.5f, 1};
    list->SizeDelta = {-40, 0};
    s.List = list->GetGameObject()->AddComponent<VerticalLayoutGroup>();
    s.List->Spacing = 6;
    s.List->ChildControlWidth = true;
    s.List->ChildForceExpandWidth = true;
    s.List->FitHeightToContent = true;
    s.List->Padding = {8, 8, 10, 4};
    for (int r = 0; r < 4; ++r) {
        RectTransform* row = UiFactory::CreateRect("Row" + std::to_string(r), &list->GetTransform());
        // Heights of 90, 97, 104 and 111: since no two rows are alike, reordering, hiding or
        // removing one shifts the others by an amount of its own.
        row->SizeDelta = {300, 90.0f + 7.0f * static_cast<float>(r)};
        auto* h = row->GetGameObject()->AddComponent<HorizontalLayoutGroup>();
        h->Spacing = 3.5f;
        h->ChildControlWidth = true;
        h->ChildControlHeight = true;
        h->ChildForceExpandHeight = true;
        h->ChildAlignment = TextAnchor::MiddleCenter;
        for (int c = 0; c < 3; ++c) {
            RectTransform* cell = UiFactory::CreateRect("Cell" + std::to_string(c), &row->GetTransform());
            cell->SizeDelta = {40.0f + 11.0f * static_cast<float>(c), 30};
            // Only the middle cell gets a LayoutElement. The change that sets a preferred width
            // looks it up on child 1 of the first row and relies on it being there.
            if (c == 1) cell->GetGameObject()->AddComponent<LayoutElement>()->FlexibleWidth = 1.0f;
        }
        s.Rows.push_back(row);
    }
    RectTransform* grid = UiFactory::CreateRect("Grid", &s.Frame->GetTransform());
    grid->SetFixed(RectTransform::BottomLeft, {333, 250}, {17, 23});
    s.Grid = grid->GetGameObject()->AddComponent<GridLayoutGroup>();
    s.Grid->CellSize = {70, 45};
    s.Grid->Spacing = {5, 3};
    // Counting cells and spacing alone, four columns take 4 * 70 + 3 * 5 = 295 of the 333 units
    // and a fifth would need 370, so seven tiles leave the last row part empty.
    for (int i = 0; i < 7; ++i) UiFactory::CreateRect("Tile" + std::to_string(i), &grid->GetTransform());
    s.Plain = UiFactory::CreateRect("Plain", &s.Frame->GetTransform());
    s.Plain->SetFixed(RectTransform::TopRight, {120, 200}, {-10, -300});
    UiFactory::CreateRect("PlainChild", &s.Plain->GetTransform())->SizeDelta = {50, 60};
    // The holder sits between the frame and the nested canvas, so hiding it switches off a canvas
    // from outside that canvas's own object.
    s.Holder = GameObject::Create("Holder", &s.Frame->GetTransform());
    Canvas* nested = UiFactory::CreateCanvas("Nested", 0, &s.Holder->GetTransform());
    RectTransform* strip = UiFactory::CreateRect("Strip", &nested->GetGameObject()->GetTransform());
    strip->SetHorizontalStretch(0.2f, 80, 0, 30, 30);
    s.NestedRow = strip->GetGameObject()->AddComponent<HorizontalLayoutGroup>();
    s.NestedRow->ChildControlWidth = true;
    s.NestedRow->ChildForceExpandWidth = true;
    for (int i = 0; i < 3; ++i) UiFactory::CreateRect("Chip" + std::to_string(i), &strip->GetTransform());
    return s;
}

// Every rect transform of the two screens holds the same numbers, bit for bit.
void ExpectSameRects(const Screenful& kept, const Screenful& walked, const char* change) {
    // Inactive objects are collected as well, so a hidden row has to hold the same numbers in both
    // screens too.
    const auto a = kept.Root->GetGameObject()->GetComponentsInChildren<RectTransform>(true);
    const auto b = walked.Root->GetGameObject()->GetComponentsInChildren<RectTransform>(true);
    // A fatal assertion leaves only this helper; the calling test goes on. It is needed before the
    // loop, which indexes b by the size of a.
    ASSERT_EQ(a.size(), b.size()) << change;
    for (size_t i = 0; i < a.size(); ++i) {
        const std::string& name = a[i]->GetGameObject()->Name;
        // The stored inputs are compared first and the resulting rect after them. The inputs can
        // agree while a remembered rect is stale, and the second check catches that.
        EXPECT_TRUE(Same(a[i]->AnchorMin, b[i]->AnchorMin) && Same(a[i]->AnchorMax, b[i]->AnchorMax) &&
                    Same(a[i]->Pivot, b[i]->Pivot) && Same(a[i]->AnchoredPosition, b[i]->AnchoredPosition) &&
                    Same(a[i]->SizeDelta, b[i]->SizeDelta))
            << change << ": " << name << " differs";
        EXPECT_EQ(a[i]->LayoutRect(), b[i]->LayoutRect()) << change << ": " << name;
    }
}
}  // namespace

class UiLayoutUpkeepTest : public UiTest {};

TEST_F(UiLayoutUpkeepTest, KeptLayoutListsGiveTheRectsOfAWalkOfTheWholeTreeAfterEveryChange) {
    struct Change {
        const char* Name;
        std::function<void(Screenful&)> Apply;
    };
    // Each entry runs on a freshly built pair of screens, so changes don't add up and their order
    // doesn't matter. The first entry changes nothing and shows that repeated passes agree by
    // themselves.
    const Change changes[] = {
        {"nothing", [](Screenful&) {}},
        {"a row added",
         [](Screenful& s) {
             RectTransform* row = UiFactory::CreateRect("Extra", &s.List->GetTransform());
             row->SizeDelta = {10, 55};
         }},
        {"a row destroyed", [](Screenful& s) { GameObject::DestroyImmediate(s.Rows[1]->GetGameObject()); }},
        {"the last row moved first", [](Screenful& s) { s.Rows[3]->GetTransform().SetAsFirstSibling(); }},
        {"a row moved to the middle", [](Screenful& s) { s.Rows[0]->GetTransform().SetSiblingIndex(2); }},
        {"a row hidden", [](Screenful& s) { s.Rows[2]->GetGameObject()->SetActive(false); }},
        {"a cell hidden",
         [](Screenful& s) { s.Rows[0]->GetTransform().GetChild(0)->GetGameObject()->SetActive(false); }},
        {"the list's layout switched off", [](Screenful& s) { s.List->SetEnabled(false); }},
        {"a preferred height set",
         [](Screenful& s) {
             s.Rows[1]->GetGameObject()->AddComponent<LayoutElement>()->PreferredHeight = 140;
         }},
        {"a preferred width changed",
         [](Screenful& s) {
             s.Rows[0]
                 ->GetTransform()
                 .GetChild(1)
                 ->GetGameObject()
                 ->GetComponent<LayoutElement>()
                 ->PreferredWidth = 77;
         }},
        {"a cell told to stay out of the layout",
         [](Screenful& s) {
             s.Rows[2]
                 ->GetTransform()
                 .GetChild(2)
                 ->GetGameObject()
                 ->AddComponent<LayoutElement>()
                 ->IgnoreLayout = true;
         }},
        {"a cell moved to another row",
         [](Screenful& s) {
             // The first row is left with two cells and the last one gets four, so one move alters
             // the content of two groups at once.
             s.Rows[0]->GetTransform().GetChild(2)->SetParent(&s.Rows[3]->GetTransform(), false);
         }},
        {"a row resized",
         [](Screenful& s) {
             s.Rows[2]->SizeDelta = {250, 133};
         }},
        {"the grid's anchors moved",
         [](Screenful& s) {
             auto* rt = s.Grid->GetGameObject()->GetComponent<RectTransform>();
             rt->AnchorMin = {0.1f, 0.2f};
             rt->AnchorMax = {0.7f, 0.4f};
             rt->Pivot = {0.3f, 0.6f};
         }},
        {"a tile destroyed and the grid's cells resized",
         [](Screenful& s) {
             GameObject::DestroyImmediate(s.Grid->GetTransform().GetChild(4)->GetGameObject());
             s.Grid->CellSize = {91, 37};
         }},
        {"a layout given to a plain rect",
         [](Screenful& s) {
             // Plain had no controller when the first pass ran, so the kept list has to take in an
             // object it had no reason to hold before.
             auto* v = s.Plain->GetGameObject()->AddComponent<VerticalLayoutGroup>();
             v->ChildControlHeight = true;
             v->ChildForceExpandHeight = true;
         }},
        {"a plain rect moved under the list",
         [](Screenful& s) { s.Plain->GetTransform().SetParent(&s.List->GetTransform(), false); }},
        {"the nested canvas's holder hidden", [](Screenful& s) { s.Holder->SetActive(false); }},
        {"the nested row's children controlled on height",
         [](Screenful& s) { s.NestedRow->ChildControlHeight = true; }},
        {"the safe area inset",
         [](Screenful&) {
             // The insets belong to the screen and not to a tree, so the argument is ignored.
             // Apply runs twice per round, and setting the same values again makes no difference.
             Screen::SetSafeAreaInsets({0.05f, 0.03f, 0.01f, 0.02f});
         }},
        {"the window resized", [](Screenful&) { Screen::SetSize(1242, 2688); }},
    };
    for (const Change& change : changes) {
        // The last two changes alter the global screen, so its size and insets are put back before
        // each build.
        Screen::SetSize(1080, 1920);
        Screen::SetSafeAreaInsets({0, 0, 0, 0});
        Screenful kept = Build("Kept");
        Screenful walked = Build("Walked");
        // The first pass runs before the change, so the kept canvas already has its list when the
        // tree is altered. Changing a canvas that had never been laid out would only test building
        // the list from nothing.
        kept.Root->RebuildLayout();
        WalkWholeTree(walked.Root);
        ExpectSameRects(kept, walked, change.Name);
        change.Apply(kept);
        change.Apply(walked);
        // Passes again and again settle the same way too (a fitted list may move its rows twice).
        for (int pass = 0; pass < 3; ++pass) {
            // The comparison follows every single pass, so the two ways must agree on the steps
            // towards the settled layout and not just on its end.
            kept.Root->RebuildLayout();
            WalkWholeTree(walked.Root);
            ExpectSameRects(kept, walked, change.Name);
        }
        // Both trees go before the next round, so that no canvas of an earlier round is left
        // standing beside the new pair.
        GameObject::DestroyImmediate(kept.Root->GetGameObject());
        GameObject::DestroyImmediate(walked.Root->GetGameObject());
    }
}

TEST_F(UiLayoutUpkeepTest, AnElementsRectAndSpaceAreThoseOfTheirDefinitionInEveryKindOfHierarchy) {
    // Plain objects between rects, a nested canvas with and without a rect of its own, a rect on a
    // root canvas's own object, and rects with no canvas at all.
    Screenful s = Build("Screen");
    // Bare has no rect of its own. UnderBare must therefore be measured in the first row's rect,
    // and the 0.5 scale later given to Bare must not show in its space.
    GameObject* bare = GameObject::Create("Bare", &s.Rows[0]->GetTransform());
    RectTransform* underBare = UiFactory::CreateRect("UnderBare", &bare->GetTransform());
    underBare->SetFixed({0.25f, 0.75f}, {33, 44}, {5, -6});
    GameObject* loose = GameObject::Create("Loose");
    GameObject* looseMiddle = GameObject::Create("LooseMiddle", &loose->GetTransform());
    // Neither Loose nor anything below it has a canvas, so this rect ends in the fixed fallback
    // area and its child in a rect derived from that.
    RectTransform* outside = looseMiddle->AddComponent<RectTransform>();
    outside->SetStretch(3, 4, 5, 6);
    RectTransform* outsideChild = UiFactory::CreateRect("OutsideChild", &looseMiddle->GetTransform());
    outsideChild->SetFixed(RectTransform::Right, {20, 30}, {-2, 1});
    GameObject* deep = GameObject::Create("Deep", &s.Plain->GetTransform());
    // A chain of 70 rects, each inside the last. The insets are binary fractions and so exact as
    // floats, and even the two largest take 1.5 * 70 = 105 units in all, less than either side of
    // Plain, so no level turns inside out.
    for (int i = 0; i < 70; ++i) {
        RectTransform* next = UiFactory::CreateRect("Level" + std::to_string(i), &deep->GetTransform());
        next->SetStretch(0.5f, 0.25f, 0.125f, 1.0f);
        deep = next->GetGameObject();
    }
    // Scaled elements on the way, so the spaces differ from level to level.
    s.Frame->GetGameObject()->GetTransform().SetLocalScale({0.9f, 1.1f, 1.0f});
    s.Rows[0]->GetGameObject()->GetTransform().SetLocalScale({1.25f, 0.75f, 1.0f});
    bare->GetTransform().SetLocalScale({0.5f, 0.5f, 1.0f});
    s.Root->RebuildLayout();
    std::vector<RectTransform*> all = s.Root->GetGameObject()->GetComponentsInChildren<RectTransform>(true);
    // The two rects without a canvas aren't under Root, so the search above doesn't find them.
    all.push_back(outside);
    all.push_back(outsideChild);
    for (const RectTransform* rt : all) {
        EXPECT_EQ(rt->LayoutRect(), RectByDefinition(rt)) << rt->GetGameObject()->Name;
        const UiSpace space = rt->Space(), want = SpaceByDefinition(rt);
        EXPECT_TRUE(Same(space.Offset, want.Offset) && Same(space.Scale, want.Scale))
            << rt->GetGameObject()->Name;
        EXPECT_EQ(rt->WorldRect(), want.Apply(RectByDefinition(rt))) << rt->GetGameObject()->Name;
    }
    // No layout pass runs between the resize and the checks: LayoutRect() must notice the new
    // window size by itself when it is asked.
    Screen::SetSize(1242, 2688);
    for (const RectTransform* rt : all)
        EXPECT_EQ(rt->LayoutRect(), RectByDefinition(rt))
            << rt->GetGameObject()->Name << " in a larger window";

    // What a layout group reads of its children, from its own rect, is their size as they report it,
    // a child that is a canvas of its own included.
    UiFactory::CreateCanvas("RowCanvas", 0, &s.Rows[2]->GetTransform());
    // Collected afresh because `all` was filled before RowCanvas was made.
    for (const RectTransform* rt : s.Root->GetGameObject()->GetComponentsInChildren<RectTransform>(true)) {
        // Asking for the base class finds vertical, horizontal and grid groups alike; rects
        // without one are skipped.
        auto* group = rt->GetGameObject()->GetComponent<LayoutGroup>();
        if (!group) continue;
        for (const RectTransform* child : group->LayoutChildren()) {
            const Vector2 inside = LayoutGroup::SizeInside(child, rt->LayoutRect());
            EXPECT_TRUE(Same(inside, child->Size()))
                << child->GetGameObject()->Name << " in " << rt->GetGameObject()->Name;
            // The overload that is handed a size must agree with the one that finds it by itself,
            // or a group would get different results depending on which it calls.
            EXPECT_TRUE(Same(LayoutGroup::PreferredSize(child, inside), LayoutGroup::PreferredSize(child)));
        }
    }
}

TEST_F(UiLayoutUpkeepTest, TheHierarchyStampMovesWithEveryChangeOfShapeAndOnlyThen) {
    // Top holds Child and Second, Child holds Leaf, and Other is a root of its own. The stamp is
    // read through Child, which stays under Top in every step.
    GameObject* top = GameObject::Create("Top");
    GameObject* child = GameObject::Create("Child", &top->GetTransform());
    GameObject* other = GameObject::Create("Other");
    GameObject* leaf = GameObject::Create("Leaf", &child->GetTransform());
    auto* element = leaf->AddComponent<LayoutElement>();
    GameObject* second = GameObject::Create("Second", &top->GetTransform());
    struct Step {
        const char* Name;
        std::function<void()> Do;
        bool Changes;
    };
    // The steps share one tree and build on each other, so their order matters: Other is moved in
    // before it is destroyed, and Second is already first when it is put at index 0. That last
    // step is expected to move the stamp although the order stays the same.
    const Step steps[] = {
        {"a position moved",
         [&] {
             leaf->GetTransform().SetLocalPosition({3, 4, 0});
         },
         false},
        {"an object hidden", [&] { leaf->SetActive(false); }, false},
        {"a component switched off", [&] { element->SetEnabled(false); }, false},
        {"an object made under it", [&] { GameObject::Create("New", &leaf->GetTransform()); }, true},
        {"a component added", [&] { leaf->AddComponent<HorizontalLayoutGroup>(); }, true},
        {"a child reordered", [&] { second->GetTransform().SetAsFirstSibling(); }, true},
        {"a child put where it already is", [&] { second->GetTransform().SetSiblingIndex(0); }, true},
        {"an object moved in from another root",
         [&] { other->GetTransform().SetParent(&child->GetTransform()); }, true},
        {"an object destroyed", [&] { GameObject::DestroyImmediate(other); }, true},
        {"an object moved out to the root", [&] { leaf->GetTransform().SetParent(nullptr); }, true},
    };
    for (const Step& step : steps) {
        const auto before = child->GetTransform().HierarchyStamp();
        // Checked before each step, so it also covers the state the previous step left behind.
        EXPECT_EQ(before, top->GetTransform().HierarchyStamp()) << "one stamp for the whole hierarchy";
        step.Do();
        // Only inequality is asked for: the stamp tells that something changed, not how much or in
        // which direction.
        EXPECT_EQ(child->GetTransform().HierarchyStamp() != before, step.Changes) << step.Name;
    }
}
