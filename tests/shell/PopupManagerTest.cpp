#include "GameTestSupport.h"
#include "gameui/PWPopupController.h"
#include "gameui/Popup.h"
#include "gameui/PopupLayout.h"
#include "gameui/RateUsPopup.h"
#include "platform/input/Input.h"
#include "platform/input/Key.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiDriver.h"
#include "platform/ui/UiFactory.h"

namespace {
// Opened is a single counter shared by all derived kinds, not one per kind: showing A and then C
// brings it to 2.
class TestPopup : public Popup {
public:
    static inline int Opened = 0;
    void Init(Action onComplete) override {
        // Counts popups that really opened, which lets a test tell them from shows that were
        // replaced while waiting.
        ++Opened;
        _callback = std::move(onComplete);
        EnsureRoot();
    }
};
// Distinct kinds, since the manager keys templates by type.
struct PopupA : TestPopup {};
struct PopupB : TestPopup {};
struct PopupC : TestPopup {};
struct StickyPopup : TestPopup {};
// Left out of the fixture's registrations on purpose, to stand for a kind with no template.
struct UnregisteredPopup : TestPopup {};

// A kind whose typed Init takes the arguments its show passes.
class ArgsPopup : public Popup {
public:
    int Level = 0;
    std::string Title;
    // The values -1 and "plain" differ from what the test passes, so a show that lost its
    // arguments and landed here would be noticed.
    void Init(Action onComplete) override { Init(std::move(onComplete), -1, "plain"); }
    void Init(Action onComplete, int level, std::string title) {
        _callback = std::move(onComplete);
        Level = level;
        Title = std::move(title);
        EnsureRoot();
    }
};

// Framed as the game's popups are: the close button of the common frame closes it, as would a tap.
class FramedPopup : public Popup {
public:
    static inline int CloseClicks = 0;
    Button* Close = nullptr;
    void Init(Action onComplete) override {
        _callback = std::move(onComplete);
        EnsureRoot();
        PopupLayout::Frame(GetGameObject(), "FRAMED", {600, 500}, &Close);
        Close->OnClick
            .Subscribe([this] {
                ++CloseClicks;
                ControllerManager::Instance->PopupController->CloseActivePopup(true, _callback);
            })
            .Release();
    }
};
// Closed only by its own choices, as the end of a run is: a "HomeButton", no close button.
class ChoicePopup : public Popup {
public:
    void Init(Action onComplete) override {
        _callback = std::move(onComplete);
        EnsureRoot();
        CloseOnClickDark = false;
        UiFactory::CreateButton("HomeButton", &GetGameObject()->GetTransform(), "HOME", ButtonStyle::Blue,
                                {300, 170});
    }
};

template <class P>
Prefab TestTemplate(const char* name, bool closeOnDark = true) {
    // The lambda keeps the name as a bare pointer, so the text must outlive the prefab; the string
    // literals passed by the fixture do.
    return {name, [name, closeOnDark](Transform* parent) {
                auto* o = GameObject::Create(name, parent);
                o->AddComponent<P>()->CloseOnClickDark = closeOnDark;
                return o;
            }};
}
}  // namespace

class PopupManagerTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        Popups = Registry()->PopupController;
        TestPopup::Opened = 0;
        Popups->Register<PopupA>(TestTemplate<PopupA>("A"));
        Popups->Register<PopupB>(TestTemplate<PopupB>("B"));
        Popups->Register<PopupC>(TestTemplate<PopupC>("C"));
        Popups->Register<StickyPopup>(TestTemplate<StickyPopup>("Sticky", false));
        Popups->Register<ArgsPopup>(TestTemplate<ArgsPopup>("Args"));
        Popups->Register<FramedPopup>(TestTemplate<FramedPopup>("Framed"));
        Popups->Register<ChoicePopup>(TestTemplate<ChoicePopup>("Choice", false));
        FramedPopup::CloseClicks = 0;
    }
    float DarkAlpha() const { return Popups->DarkImage->GetColor().a; }
    bool DarkShown() const { return Popups->DarkImage->GetGameObject()->ActiveSelf(); }
    std::string ActiveName() const {
        return Popups->ActivePopup() ? Popups->ActivePopup()->GetGameObject()->Name : "";
    }
    PWPopupController* Popups = nullptr;
};

TEST_F(PopupManagerTest, ShowDimsAndPulses) {
    Popups->Show<PopupA>(nullptr);
    EXPECT_TRUE(DarkShown());
    Frames(4);
    float peak = 0;
    // The pulse overshoots and settles again, so its top is caught by sampling the scale after
    // each frame.
    for (int i = 0; i < 20; ++i) {
        Frames(1);
        peak = std::max(peak, Popups->ActivePopup()->GetTransform().LocalScale().x);
    }
    EXPECT_NEAR(DarkAlpha(), PopupController::DARK_ALPHA, 1e-4f);
    // Sampling once per frame can miss the exact top, hence the tolerance of 0.003.
    EXPECT_NEAR(peak, 1.02f, 0.003f);
    EXPECT_FLOAT_EQ(Popups->ActivePopup()->GetTransform().LocalScale().x, 1.0f);
}

TEST_F(PopupManagerTest, OpeningBWhileAIsOpenClosesAWithoutItsCallback) {
    int aCallbacks = 0, bCallbacks = 0;
    Popups->Show<PopupA>([&] { ++aCallbacks; });
    Seconds(0.5f);
    const double asked = Time::TimeSinceStart();
    Popups->Show<PopupB>([&] { ++bCallbacks; });
    EXPECT_EQ(ActiveName(), "A") << "A stays active while it fades";
    EXPECT_FLOAT_EQ(Popups->ActivePopup()->GetTransform().LocalScale().x, 0.0f) << "but vanishes at once";
    double shownAt = -1;
    // Stops at B's first frame or after 30 frames; if B never opens, shownAt stays -1 and the
    // timing check fails.
    for (int i = 0; i < 30 && shownAt < 0; ++i) {
        Frames(1);
        if (ActiveName() == "B") shownAt = Time::TimeSinceStart();
    }
    // B has to wait for A's 0.2 second close; the margin of 2.5 frames covers the frame-by-frame
    // polling.
    EXPECT_NEAR(shownAt - asked, 0.2, 2.5 * FRAME_SECONDS);
    EXPECT_EQ(aCallbacks, 0);
    // The close runs the action it is handed, so the popup's stored callback is passed in
    // explicitly.
    Popups->CloseActivePopup(true, Popups->ActivePopup()->Callback());
    Seconds(0.5f);
    EXPECT_EQ(bCallbacks, 1);
    EXPECT_FALSE(DarkShown());
    EXPECT_FALSE(Popups->IsPopupActive());
}

TEST_F(PopupManagerTest, DarkTapClosesOnlyWhenAllowed) {
    int calls = 0;
    Popups->Show<StickyPopup>([&] { ++calls; });
    Seconds(0.5f);
    // The result is not asserted: what matters is that the popup stays, whether or not the click
    // is taken.
    UiDriver::Click(Popups->DarkImage->GetGameObject());
    Seconds(0.5f);
    EXPECT_EQ(ActiveName(), "Sticky");

    Popups->Show<PopupA>([&] { ++calls; });
    Seconds(0.5f);
    // Still zero after both the dark tap and the replacement by A, so neither ran the sticky
    // popup's callback.
    EXPECT_EQ(calls, 0);
    ASSERT_TRUE(UiDriver::Click(Popups->DarkImage->GetGameObject()));
    Seconds(0.5f);
    EXPECT_FALSE(Popups->IsPopupActive());
    EXPECT_EQ(calls, 1) << "the dark tap runs the popup's stored callback";
}

TEST_F(PopupManagerTest, ClosingWithNothingOpenRunsTheActionAtOnce) {
    int calls = 0;
    Popups->CloseActivePopup(true, [&] { ++calls; });
    // No frame has passed: with no popup to fade, the action runs inside the call.
    EXPECT_EQ(calls, 1);
    Popups->Show<PopupA>(nullptr);
    Frames(2);
    Popups->CloseActivePopup(true, nullptr);  // no action: nothing runs, nothing breaks
    Seconds(0.5f);
    EXPECT_FALSE(Popups->IsPopupActive());
}

TEST_F(PopupManagerTest, TwoShowsDuringOneCloseOpenOnlyTheLatest) {
    Popups->Show<PopupA>(nullptr);
    Seconds(0.5f);
    Popups->Show<PopupB>(nullptr);
    // Leaves A in the middle of closing, so the next show meets a waiting B and takes its place.
    Frames(2);
    Popups->Show<PopupC>(nullptr);
    Seconds(1.0f);
    EXPECT_EQ(ActiveName(), "C");
    EXPECT_EQ(TestPopup::Opened, 2) << "A and C; B was replaced before it opened";
    // Counts popup objects under the canvas, since a closed one left behind would not show in
    // ActiveName.
    int live = 0;
    for (auto* t : Popups->PopupCanvas->GetGameObject()->GetTransform().Children())
        live += t->GetGameObject()->GetComponent<Popup>() ? 1 : 0;
    EXPECT_EQ(live, 1);
}

TEST_F(PopupManagerTest, KillRemovesAtOnceAndMissingTemplatesOpenNothing) {
    Popups->Show<PopupA>(nullptr);
    Frames(2);
    Popups->KillActivePopup();
    // Checked without running a frame, unlike a normal close, which needs time to fade.
    EXPECT_FALSE(Popups->IsPopupActive());
    EXPECT_FALSE(DarkShown());
    Popups->Show<UnregisteredPopup>(nullptr);
    Frames(2);
    EXPECT_FALSE(Popups->IsPopupActive());
}

TEST_F(PopupManagerTest, RatingStarsLightUpToTheTappedOne) {
    Popups->ShowRateUsPopup(nullptr);
    Seconds(0.5f);
    auto* rate = dynamic_cast<RateUsPopup*>(Popups->ActivePopup());
    ASSERT_NE(rate, nullptr);
    // Rating is locked until a star has been chosen.
    EXPECT_FALSE(UiDriver::IsInteractable(UiDriver::FindByName("RateButton")));
    ASSERT_TRUE(UiDriver::Click(UiDriver::FindByName("Star3")));
    ASSERT_TRUE(UiDriver::Click(UiDriver::FindByName("Star5")));
    EXPECT_EQ(rate->RateValue(), 5);
    // Going from 5 down to 2 shows that the value follows the last star tapped, not the highest.
    ASSERT_TRUE(UiDriver::Click(UiDriver::FindByName("Star2")));
    EXPECT_EQ(rate->RateValue(), 2);
    EXPECT_TRUE(UiDriver::IsInteractable(UiDriver::FindByName("RateButton")));
    ASSERT_TRUE(UiDriver::Click(UiDriver::FindByName("LaterButton")));
    Seconds(0.5f);
    EXPECT_FALSE(Popups->IsPopupActive());
}

TEST_F(PopupManagerTest, ShowByTypeHandsItsArgumentsToTheTypedInit) {
    Popups->Show<ArgsPopup>(nullptr, 7, std::string("Episode 7"));
    Frames(2);
    auto* popup = dynamic_cast<ArgsPopup*>(Popups->ActivePopup());
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->Level, 7);
    EXPECT_EQ(popup->Title, "Episode 7");
    EXPECT_EQ(ActiveName(), "Args");
}

TEST_F(PopupManagerTest, AnUnregisteredKindIsNamedInTheError) {
    Popups->Show<UnregisteredPopup>(nullptr);
    Frames(2);
    EXPECT_FALSE(Popups->IsPopupActive());
    // Searches for the kind's name anywhere in a captured line, so the rest of the error's wording
    // is free to change.
    bool named = false;
    for (const auto& line : Log::Captured())
        named = named || line.find("UnregisteredPopup") != std::string::npos;
    EXPECT_TRUE(named) << "the error names the kind that was asked for";
}

TEST_F(PopupManagerTest, BackPressesTheOpenPopupsCloseButtonOnly) {
    auto back = [this] {
        Input::InjectKeyDown(Key::Escape);
        Frames(1);
        Input::InjectKeyUp(Key::Escape);
        Frames(30);
    };
    // Nothing open: back does nothing and breaks nothing.
    back();
    EXPECT_FALSE(Popups->IsPopupActive());

    int done = 0;
    Popups->Show<FramedPopup>([&] { ++done; });
    Frames(5);
    back();
    EXPECT_EQ(FramedPopup::CloseClicks, 1) << "back is the close button's own click";
    EXPECT_FALSE(Popups->IsPopupActive());
    EXPECT_EQ(done, 1);

    // A close button that cannot be pressed right now is not pressed by back either.
    Popups->Show<FramedPopup>(nullptr);
    Frames(5);
    auto* framed = dynamic_cast<FramedPopup*>(Popups->ActivePopup());
    ASSERT_NE(framed, nullptr);
    framed->Close->Interactable = false;
    back();
    EXPECT_EQ(FramedPopup::CloseClicks, 1);
    EXPECT_EQ(ActiveName(), "Framed");
    framed->Close->Interactable = true;
    back();
    EXPECT_EQ(FramedPopup::CloseClicks, 2);

    // No close button: back leaves the popup to its own choices.
    Popups->Show<ChoicePopup>([&] { ++done; });
    Frames(5);
    back();
    back();
    EXPECT_EQ(ActiveName(), "Choice");
    EXPECT_EQ(done, 1);
}
