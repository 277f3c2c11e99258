/*
 * Finds UI objects and plays pointer input against them through the engine's own frames. The press
 * methods go through PressAt, which tests what lies under the element's centre and injects the
 * pointer down; the frames stepped afterwards let the UI react, and a pointer up ends the gesture.
 * The returned bool comes from that test made before the press, so it tells whether the element
 * was reachable, not whether a handler ran. The read and visibility queries inject nothing and
 * step no frames.
 */
#include "platform/ui/UiDriver.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace {
// The active scene comes first, so its objects win over persistent ones with the same name. It may
// be missing; the persistent scene is always listed.
std::vector<Scene*> Scenes() {
    std::vector<Scene*> out;
    if (Scene* active = SceneManager::ActiveScene()) out.push_back(active);
    out.push_back(&SceneManager::PersistentScene());
    return out;
}

GameObject* FindInTree(GameObject* root, const std::string& name) {
    if (root->Name == name) return root;
    for (auto* child : root->GetTransform().Children())
        if (GameObject* hit = FindInTree(child->GetGameObject(), name)) return hit;
    return nullptr;
}

// Every object named `name` below `root` (itself included), depth first.
void CollectNamed(GameObject* root, const std::string& name, std::vector<GameObject*>& out) {
    if (root->Name == name) out.push_back(root);
    for (auto* child : root->GetTransform().Children()) CollectNamed(child->GetGameObject(), name, out);
}

Canvas* CanvasOf(const GameObject* element) {
    auto* rt = element ? element->GetComponent<RectTransform>() : nullptr;
    return rt ? rt->GetCanvas() : nullptr;
}
}  // namespace

GameObject* UiDriver::Find(const std::string& path) {
    if (path.empty()) return nullptr;
    const size_t slash = path.find('/');
    const std::string first = path.substr(0, slash);
    const std::string rest = slash == std::string::npos ? std::string{} : path.substr(slash + 1);
    for (Scene* scene : Scenes()) {
        for (GameObject* root : scene->RootObjects()) {
            std::vector<GameObject*> named;
            CollectNamed(root, first, named);
            // Several objects can share the first name, so a candidate without the rest of the
            // path is passed over and the next one is tried. For "Canvas/Panel/PlayButton" the
            // candidates are named "Canvas" and "Panel/PlayButton" is looked up below them.
            for (GameObject* start : named) {
                if (rest.empty()) return start;
                if (Transform* t = start->GetTransform().Find(rest)) return t->GetGameObject();
            }
        }
    }
    return nullptr;
}

GameObject* UiDriver::FindByName(const std::string& name, GameObject* root) {
    if (root) return FindInTree(root, name);
    for (Scene* scene : Scenes())
        for (GameObject* r : scene->RootObjects())
            if (GameObject* hit = FindInTree(r, name)) return hit;
    return nullptr;
}

Rect UiDriver::WindowRect(const GameObject* element) {
    auto* rt = element ? element->GetComponent<RectTransform>() : nullptr;
    Canvas* canvas = CanvasOf(element);
    if (!rt || !canvas) return {};
    // Brings the layout up to date first, so a rect read right after a change, before a frame has
    // run, is not stale.
    canvas->RebuildLayout();
    return canvas->CanvasRectToWindow(rt->WorldRect());
}

Vector2 UiDriver::WindowCenter(const GameObject* element) {
    return WindowRect(element).Center();
}

bool UiDriver::IsHittable(const GameObject* element) {
    if (!element || !element->ActiveInHierarchy()) return false;
    UiRaycastHit hit;
    if (!EventSystem::Raycast(WindowCenter(element), hit)) return false;
    const Transform& target = hit.HitGraphic->GetGameObject()->GetTransform();
    // A hit on a descendant counts, since the graphic on top may be a child of the element. A hit
    // on a parent, a sibling or an overlay does not.
    return &target == &element->GetTransform() || target.IsChildOf(&element->GetTransform());
}

void UiDriver::Step(int frames) {
    for (int i = 0; i < frames; ++i) Engine::Frame(FRAME_TIME);
}

// Steps no frame itself: the caller must step at least one before releasing. Reachability is
// tested first, because the frames that follow may move, hide or destroy the element.
bool UiDriver::PressAt(GameObject* element) {
    if (!element) return false;
    const bool reaches = IsHittable(element);
    Input::InjectPointerDown(WindowCenter(element));
    return reaches;
}

bool UiDriver::Click(GameObject* element) {
    if (!element) return false;
    const bool reaches = PressAt(element);
    // The release reuses the pointer's position instead of asking for the element's centre again,
    // so the element is not touched once frames have run.
    const Vector2 at = Input::PointerPosition();
    Step(1);
    Input::InjectPointerUp(at);
    Step(1);
    return reaches;
}

bool UiDriver::Press(GameObject* element) {
    if (!element) return false;
    const bool reaches = PressAt(element);
    Step(1);
    return reaches;
}

void UiDriver::Release() {
    Input::InjectPointerUp(Input::PointerPosition());
    Step(1);
}

bool UiDriver::Hold(GameObject* element, int frames) {
    if (!element) return false;
    const bool reaches = PressAt(element);
    // At least one frame must pass between down and up, so 0 or a negative count is raised to 1.
    Step(std::max(1, frames));
    Release();
    return reaches;
}

bool UiDriver::LongPress(GameObject* element, float seconds) {
    // Rounds up to whole frames, with a small allowance for float error: 0.5 s is 30 frames, and a
    // quotient a hair above 30 must not become 31. 0.51 s gives 30.6 and so 31 frames.
    const int frames = static_cast<int>(std::ceil(seconds / FRAME_TIME - 1e-3f));
    return Hold(element, std::max(1, frames));
}

bool UiDriver::Drag(GameObject* element, Vector2 canvasDelta, int frames) {
    if (!element) return false;
    Canvas* canvas = CanvasOf(element);
    const float s = canvas ? canvas->ScaleFactor() : 1.0f;
    const bool reaches = PressAt(element);
    const Vector2 start = Input::PointerPosition();
    Step(1);
    // Canvas y points up and window y down. At a scale of 0.5, a delta of (0, 200) becomes (0,
    // -100) pixels, or 10 pixels up the window per frame over 10 frames.
    const Vector2 windowDelta{canvasDelta.x * s, -canvasDelta.y * s};
    frames = std::max(1, frames);
    for (int i = 1; i <= frames; ++i) {
        // Computed from the start, not added up step by step, so rounding does not build up and
        // the last step lands on the full delta. Release then lifts the pointer there.
        Input::InjectPointerMove(start + windowDelta * (static_cast<float>(i) / static_cast<float>(frames)));
        Step(1);
    }
    Release();
    return reaches;
}

std::string UiDriver::ReadText(const GameObject* element) {
    if (!element) return {};
    const Text* text = element->GetComponent<Text>();
    // A Text on the element itself wins over those below it, so a button can be passed directly to
    // read its label.
    if (!text) text = element->GetComponentInChildren<Text>(true);
    return text ? text->PlainText() : std::string{};
}

std::string UiDriver::ReadRichText(const GameObject* element) {
    if (!element) return {};
    const Text* text = element->GetComponent<Text>();
    if (!text) text = element->GetComponentInChildren<Text>(true);
    return text ? text->GetText() : std::string{};
}

Color UiDriver::ReadColor(const GameObject* element) {
    if (!element) return Color::Clear();
    const Graphic* g = element->GetComponent<Graphic>();
    if (!g) g = element->GetComponentInChildren<Graphic>(true);
    return g ? g->GetColor() : Color::Clear();
}

bool UiDriver::IsShown(const GameObject* element) {
    if (!element || !element->ActiveInHierarchy()) return false;
    if (CanvasGroup::AlphaOf(element) <= 0.001f) return false;
    auto* rt = element->GetComponent<RectTransform>();
    // Without a rect there is nothing to compare with the window, so being active and not faded
    // out is enough.
    if (!rt) return true;
    const UiSpace space = rt->Space();
    if (space.Scale.x == 0.0f || space.Scale.y == 0.0f) return false;
    const Rect r = WindowRect(element);
    const Vector2 window = Canvas::WindowSize();
    // Strict comparisons: a panel parked just outside, with x -100 and width 100, has its right
    // edge at 0 and counts as not shown. Masks and covering elements are not considered;
    // IsHittable tells whether something lies on top.
    return r.XMax() > 0.0f && r.x < window.x && r.YMax() > 0.0f && r.y < window.y;
}

bool UiDriver::IsInteractable(const GameObject* element) {
    if (!IsShown(element)) return false;
    if (!CanvasGroup::InteractableOf(element) || !CanvasGroup::BlocksRaycastsOf(element)) return false;
    // Looks for a Button on this very object, not on parents or children. An element without one
    // passes on the strength of its canvas groups.
    if (auto* button = element->GetComponent<Button>()) return button->IsInteractable();
    return true;
}
