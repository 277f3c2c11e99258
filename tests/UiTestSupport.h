#pragma once
// Fixture for UI tests: a 1080 x 1920 window (one canvas unit per pixel, no safe-area inset),
// an event system made first so it feeds the widgets each frame, one canvas, and helpers to
// make elements quickly.

#include <string>

#include "TestSupport.h"
#include "platform/render/RecordingRenderer.h"
#include "platform/render/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiDriver.h"
#include "platform/ui/UiFactory.h"

class UiTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Screen::Reset();
        Screen::SetSize(1080, 1920);
        Screen::SetSafeAreaInsets({0, 0, 0, 0});
        Events = UiFactory::CreateEventSystem();
        MainCanvas = UiFactory::CreateCanvas("Canvas");
    }
    void TearDown() override {
        EngineTest::TearDown();
        Screen::Reset();
    }

    Transform* Root() const { return &MainCanvas->GetGameObject()->GetTransform(); }

    /// A solid image at canvas rect (x, y, w, h), y up from the bottom of the canvas.
    Image* Box(const std::string& name, Transform* parent, Rect r, Color color = Color::White()) {
        RectTransform* rt = UiFactory::CreateRect(name, parent);
        rt->SetFixed(RectTransform::BottomLeft, {r.width, r.height}, {r.x, r.y});
        auto* image = rt->GetGameObject()->AddComponent<Image>();
        image->SetColor(color);
        return image;
    }
    /// A button made of one image at canvas rect `r`, counting its clicks into `clicks`.
    Button* ClickBox(const std::string& name, Transform* parent, Rect r, int* clicks) {
        Image* image = Box(name, parent, r);
        auto* button = image->GetGameObject()->AddComponent<Button>();
        Subs.push_back(button->OnClick.Subscribe([clicks] { ++*clicks; }));
        return button;
    }

    RecordingRenderer Draw() {
        RecordingRenderer r({1080.0f, 1920.0f});
        for (Canvas* c : Canvas::All()) c->DrawScreen(r);
        return r;
    }

    EventSystem* Events = nullptr;
    Canvas* MainCanvas = nullptr;
    std::vector<Subscription> Subs;
};
