/*
 * Checks which object a pointer event reaches, and when a down and an up make a click. Tests lay
 * out overlapping boxes, then let UiDriver aim at an object or inject positions through Input and
 * step the driver so the events are handled. Boxes are placed in canvas units with y upwards,
 * while injected positions are window pixels with y downwards, hence the 1920 - y. Click counters
 * and PointerProbe show who received what.
 */
#include "UiTestSupport.h"
#include "platform/input/Input.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/ScrollRect.h"

namespace {
// Records the pointer events it receives.
class PointerProbe : public Component, public PointerHandler {
public:
    // Kept in order of arrival, so a test can compare the whole sequence and notice extra or
    // missing events.
    std::vector<std::string> Got;
    void OnPointerDown(const PointerEventData&) override { Got.push_back("down"); }
    void OnPointerUp(const PointerEventData&) override { Got.push_back("up"); }
    void OnPointerClick(const PointerEventData&) override { Got.push_back("click"); }
};
}  // namespace

class UiEventSystemTest : public UiTest {};

TEST_F(UiEventSystemTest, LaterSiblingsAndChildrenAreHitFirst) {
    int under = 0, over = 0, child = 0;
    // Under covers 100 to 500 on both axes and Over 300 to 700, so they share the square from 300
    // to 500. Child's position is relative to Under, which puts it at canvas 100 to 200.
    Button* a = ClickBox("Under", Root(), {100, 100, 400, 400}, &under);
    ClickBox("Over", Root(), {300, 300, 400, 400}, &over);
    ClickBox("Child", &a->GetGameObject()->GetTransform(), {0, 0, 100, 100}, &child);

    UiDriver::Click(UiDriver::Find("Canvas/Over"));
    EXPECT_EQ(over, 1);
    // The overlap belongs to the later sibling; the part of Under outside it is Under's.
    Input::InjectPointerDown({150, 1920 - 150});
    // A step follows the down and another the up, so the two are handled in separate frames.
    UiDriver::Step();
    Input::InjectPointerUp({150, 1920 - 150});
    UiDriver::Step();
    EXPECT_EQ(under, 0) << "the child covers that corner";
    EXPECT_EQ(child, 1);
    // Canvas point (400, 400) lies in the shared square, so the later sibling gets the click.
    Input::InjectPointerDown({400, 1920 - 400});
    UiDriver::Step();
    Input::InjectPointerUp({400, 1920 - 400});
    UiDriver::Step();
    EXPECT_EQ(over, 2);
    EXPECT_EQ(under, 0);
    EXPECT_TRUE(UiDriver::IsHittable(UiDriver::Find("Canvas/Under/Child")));
    // Under's centre (300, 300) is just the lower left corner of Over, so a point on the edge
    // already counts as covered.
    EXPECT_FALSE(UiDriver::IsHittable(UiDriver::Find("Canvas/Under"))) << "its centre is under Over";
}

TEST_F(UiEventSystemTest, HigherSortOrderCanvasWinsWhateverItsCreationOrder) {
    Canvas* top = UiFactory::CreateCanvas("Popups", 10);
    int low = 0, high = 0;
    ClickBox("High", &top->GetGameObject()->GetTransform(), {0, 0, 500, 500}, &high);
    // Low's box is made after High's and covers the same square, yet the canvas order of 10
    // against 0 decides.
    ClickBox("Low", Root(), {0, 0, 500, 500}, &low);
    MainCanvas->SortOrder = 0;
    // The click aims at Low but goes to whatever is on top at that point, so High counts it.
    UiDriver::Click(UiDriver::Find("Canvas/Low"));
    EXPECT_EQ(high, 1);
    EXPECT_EQ(low, 0);
    top->GetGameObject()->SetActive(false);
    EXPECT_TRUE(UiDriver::Click(UiDriver::Find("Canvas/Low")));
    EXPECT_EQ(low, 1) << "an inactive canvas is not hit";
}

TEST_F(UiEventSystemTest, CanvasGroupsBlockOrPassHitsAndStopClicks) {
    int back = 0, front = 0;
    ClickBox("Back", Root(), {0, 0, 500, 500}, &back);
    Button* frontButton = ClickBox("Front", Root(), {0, 0, 500, 500}, &front);
    // The counters are not reset between the stages below: an expected value of 1 can mean that
    // nothing was added since the previous stage.
    auto* group = frontButton->GetGameObject()->AddComponent<CanvasGroup>();

    group->BlocksRaycasts = false;
    UiDriver::Click(frontButton->GetGameObject());
    EXPECT_EQ(back, 1) << "a subtree that does not block raycasts lets hits through";
    EXPECT_EQ(front, 0);

    // Blocking and interactability are separate settings: the front box now absorbs the hit but
    // does not act on it.
    group->BlocksRaycasts = true;
    group->Interactable = false;
    UiDriver::Click(frontButton->GetGameObject());
    EXPECT_EQ(front, 0) << "not interactable: no click";
    EXPECT_EQ(back, 1) << "but it still covers what is behind";
    EXPECT_FALSE(UiDriver::IsInteractable(frontButton->GetGameObject()));

    group->Interactable = true;
    group->Alpha = 0.0f;
    EXPECT_FALSE(UiDriver::IsShown(frontButton->GetGameObject()));
    UiDriver::Click(frontButton->GetGameObject());
    EXPECT_EQ(front, 1) << "an invisible group still takes hits, like the engine it mirrors";
}

TEST_F(UiEventSystemTest, HandlersUpTheParentsGetEventsAndClicksNeedUpOnTheSameObject) {
    Image* panel = Box("Panel", Root(), {100, 100, 600, 600});
    // The probe sits on the panel and the icon has no handler, so events that hit the icon must
    // travel up to the parent.
    auto* probe = panel->GetGameObject()->AddComponent<PointerProbe>();
    Image* icon = Box("Icon", &panel->GetGameObject()->GetTransform(), {50, 50, 100, 100});
    Image* deco = Box("Deco", &panel->GetGameObject()->GetTransform(), {300, 300, 100, 100});
    deco->RaycastTarget = false;

    UiDriver::Click(icon->GetGameObject());
    EXPECT_EQ(probe->Got, (std::vector<std::string>{"down", "up", "click"}));
    EXPECT_FALSE(UiDriver::IsHittable(deco->GetGameObject())) << "not a raycast target";

    probe->Got.clear();
    // Window point (900, 100) is canvas (900, 1820), well outside the panel. The pressed handler
    // still gets its up, so it can end the press, but no click follows.
    UiDriver::Press(icon->GetGameObject());
    Input::InjectPointerMove({900, 100});  // released away from it
    UiDriver::Release();
    EXPECT_EQ(probe->Got, (std::vector<std::string>{"down", "up"}));
}

TEST_F(UiEventSystemTest, MasksClipHitsAndInactiveObjectsAreSkipped) {
    Image* view = Box("View", Root(), {0, 0, 300, 300});
    view->GetGameObject()->AddComponent<RectMask>();
    int clicks = 0;
    // The row spans y 200 to 600 and the view ends at 300, so only the strip from 200 to 300 can
    // be hit. The taps below use y 250, inside that strip.
    Button* inside = ClickBox("Row", &view->GetGameObject()->GetTransform(), {0, 200, 300, 400}, &clicks);
    // The row's centre (150, 400) is outside the view: nothing is hit there.
    EXPECT_FALSE(UiDriver::IsHittable(inside->GetGameObject()));
    Input::InjectPointerDown({150, 1920 - 250});
    UiDriver::Step();
    Input::InjectPointerUp({150, 1920 - 250});
    UiDriver::Step();
    EXPECT_EQ(clicks, 1) << "the visible part still works";
    // The same tap is repeated on the inactive row, and the count must stay at 1.
    inside->GetGameObject()->SetActive(false);
    Input::InjectPointerDown({150, 1920 - 250});
    UiDriver::Step();
    Input::InjectPointerUp({150, 1920 - 250});
    UiDriver::Step();
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiEventSystemTest, DraggingAListCancelsTheClickOnTheRowUnderThePointer) {
    ScrollRect* list = UiFactory::CreateScrollList("List", Root());
    list->GetGameObject()->GetComponent<RectTransform>()->SetFixed(RectTransform::BottomLeft, {600, 800},
                                                                   {0, 0});
    int clicks = 0;
    Button* row = UiFactory::CreateButton("Row", &list->Content->GetGameObject()->GetTransform(), "Row");
    Subs.push_back(row->OnClick.Subscribe([&] { ++clicks; }));
    // The fillers lengthen the content so that the drag has somewhere to scroll to.
    for (int i = 0; i < 8; ++i)
        UiFactory::CreateButton("Filler", &list->Content->GetGameObject()->GetTransform(), "x");

    // The drag starts on the row and moves 200 up in 10 steps. The list takes the gesture over, so
    // the row must be released without a click.
    UiDriver::Drag(row->GetGameObject(), {0, 200}, 10);
    EXPECT_EQ(clicks, 0);
    EXPECT_GT(list->ContentPosition().y, 100.0f);
    EXPECT_FALSE(row->IsPressed()) << "the drag released the row";
    // Gives any motion left from the drag time to end before the content is put back to its start.
    UiDriver::Step(120);
    // A tap without moving still clicks.
    list->SetContentPosition({0, 0});
    UiDriver::Click(row->GetGameObject());
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiEventSystemTest, PointerOverUiReportsRaycastTargets) {
    Box("Panel", Root(), {0, 0, 200, 200});
    // The answer is read right after the move with no step between, so it must follow the current
    // pointer position. The second point is canvas (800, 1820), outside the 200-unit box.
    Input::InjectPointerMove({100, 1920 - 100});
    EXPECT_TRUE(EventSystem::IsPointerOverUi());
    Input::InjectPointerMove({800, 100});
    EXPECT_FALSE(EventSystem::IsPointerOverUi());
}
