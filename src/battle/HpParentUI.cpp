#include "battle/HpParentUI.h"

#include <algorithm>

#include "battle/CameraController.h"
#include "battle/CreativeController.h"
#include "battle/GameController.h"
#include "battle/HpUI.h"
#include "battle/Level.h"
#include "combat/Character.h"
#include "economy/UnitData.h"
#include "platform/core/DisplayOptions.h"
#include "platform/core/GameObject.h"
#include "platform/log/Log.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"

void HpParentUI::Awake() {
    if (!s_labelsKept) {
        SetEnabled(false);
        return;
    }
    _spawned = Character::CharacterSpawned.Subscribe([this](Character* c) { OnCharacterSpawned(c); });
    _died = Character::CharacterDied.Subscribe([this](Character* c) { OnCharacterDied(c); });
    _cleared = Level::LevelCompleted.Subscribe([this] { OnLevelCleared(); });
}

void HpParentUI::OnLevelCleared() {
    for (size_t i = 0; i < _hpUIs.size();) {
        Character* owner = _hpUIs[i].Owner.Get();
        if (owner && owner->IsHome) {
            ++i;
            continue;
        }
        _hpUIs[i].Label->GetGameObject()->SetActive(false);
        _free.push_back(_hpUIs[i].Label);
        _hpUIs.erase(_hpUIs.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void HpParentUI::OnDestroy() {
    _spawned.Reset();
    _died.Reset();
    _cleared.Reset();
}

HpUI* HpParentUI::TakeLabel() {
    if (!_free.empty()) {
        HpUI* label = _free.back();
        _free.pop_back();
        label->GetGameObject()->SetActive(true);
        if (label->HPText) label->HPText->GetGameObject()->SetActive(true);
        return label;
    }
    RectTransform* rect = UiFactory::CreateRect("HpUI", &GetTransform());
    rect->AnchorMin = rect->AnchorMax = {0, 0};
    rect->SizeDelta = {200, 50};
    auto* label = rect->GetGameObject()->AddComponent<HpUI>();
    label->Rect = rect;
    label->HPText = UiFactory::CreateLabel("HPText", &rect->GetTransform(), "", LABEL_FONT_SIZE,
                                           UiPalette::TEXT_WHITE, TextAlignH::Center, true);
    label->HPText->GetRectTransform()->SetStretch();
    // A camera zoomed out to fit the field draws the characters smaller; their labels shrink with
    // them. Pooled labels keep the size they were made with.
    const CameraController* camera = _context->CameraController;
    if (camera && camera->ZoomChangeRatio > 0.0f) label->HPText->FontSize /= camera->ZoomChangeRatio;
    return label;
}

HpUI* HpParentUI::LabelOf(const Character* character) const {
    for (auto& e : _hpUIs)
        if (e.Owner.Get() == character) return e.Label;
    return nullptr;
}

void HpParentUI::OnCharacterSpawned(Character* character) {
    // A repeated spawn notice keeps the existing label. A second entry for the same owner would
    // survive its death notice, which removes just the first match.
    if (!character || LabelOf(character)) return;
    HpUI* label = TakeLabel();
    label->GetTransform().SetAsFirstSibling();  // beneath the other labels
    const CreativeController* creative = CreativeController::Active();
    const float scale = creative && creative->IsHpUIScaleChanged() ? creative->Settings.HPUIScale : 1.0f;
    label->GetTransform().SetLocalScale({scale, scale, scale});
    _hpUIs.push_back({Ref<Character>(character), label});
    // Positioned at once, so a recycled label does not appear at its previous owner's spot until
    // the next Update.
    Place(character, label, Camera::Main(), LabelCanvas());
}

void HpParentUI::OnCharacterDied(Character* character) {
    auto it = std::find_if(_hpUIs.begin(), _hpUIs.end(),
                           [&](const Entry& e) { return e.Owner.Get() == character; });
    // Can happen when Update has already taken back the label of an inactive character before its
    // death notice came.
    if (it == _hpUIs.end()) {
        Log::Error((character ? character->GetGameObject()->Name : std::string("?")) +
                   " not contained in HpUIs dictionary");
        return;
    }
    it->Label->GetGameObject()->SetActive(false);
    _free.push_back(it->Label);
    _hpUIs.erase(it);
}

const Canvas* HpParentUI::LabelCanvas() {
    // Every label is a child of this layer, so they all sit on the layer's canvas.
    if (auto* rect = GetGameObject()->GetComponent<RectTransform>()) return rect->GetCanvas();
    return _hpUIs.empty() ? nullptr : _hpUIs.front().Label->Rect->GetCanvas();
}

void HpParentUI::Place(Character* character, HpUI* label, const Camera* camera, const Canvas* canvas) {
    // Without a camera or canvas the label keeps its last position and text.
    if (!camera || !canvas) return;
    // A little above the body, so the label does not cover it.
    const float lift = character->UnitData ? character->UnitData->Radius + 0.45f : 0.9f;
    // A unit of radius 0.5 gets its label 0.95 world units above its position; without UnitData
    // the lift is 0.9.
    Vector3 world = character->GetTransform().Position() + Vector3{0, lift, 0};
    Vector3 screen = camera->WorldToScreenPoint(world);
    Vector2 point = canvas->WindowToCanvas({screen.x, screen.y});
    label->Rect->AnchoredPosition = point;
    if (character->UnitData && character->UnitData->UnitId == CASH_UNIT_ID)
        label->SetText("$");
    else
        label->SetHealth(character->Health);
}

void HpParentUI::Update() {
    const Camera* camera = Camera::Main();
    const Canvas* canvas = LabelCanvas();
    // Characters that went without a death notice (a despawned pool object) drop their label.
    for (size_t i = 0; i < _hpUIs.size();) {
        Character* owner = _hpUIs[i].Owner.Get();
        if (!owner || !owner->GetGameObject()->ActiveInHierarchy()) {
            _hpUIs[i].Label->GetGameObject()->SetActive(false);
            _free.push_back(_hpUIs[i].Label);
            // Erasing moves the next entry into slot i, so i is not advanced. Swapping with the
            // last entry would be cheaper but would break the spawn order.
            _hpUIs.erase(_hpUIs.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        Place(owner, _hpUIs[i].Label, camera, canvas);
        ++i;
    }
    // Has to follow the loop, because the overlap boxes are computed from this frame's positions
    // and texts.
    ThinCrowdedLabels();
}

bool HpParentUI::IsLabelShown(const HpUI* label) {
    return label && label->HPText && label->HPText->GetGameObject()->ActiveSelf();
}

void HpParentUI::ThinCrowdedLabels() {
    const float textScale = DisplayOptions::TextScale();
    // Estimates the text's box from its character count instead of measuring it. For "125" at size
    // 40 and scale 1, half the width is 0.5 * 0.62 * 40 * 3 + 4 = 41.2 and half the height is 22.
    // Empty text counts as one character.
    auto boxOf = [textScale](const HpUI* label) {
        const Text* text = label->HPText;
        const RectTransform* rect =
            label->Rect ? label->Rect : label->GetGameObject()->GetComponent<RectTransform>();
        const Vector2 at = rect->AnchoredPosition;
        const float size = text->FontSize * textScale;
        // A little wider and taller than the digits, so kept labels never touch.
        const float half =
            0.5f * 0.62f * size * static_cast<float>(std::max<size_t>(1, text->GetText().size())) + 4.0f;
        return OverlapGrid::Box{at.x - half, at.y - 0.55f * size, at.x + half, at.y + 0.55f * size};
    };
    // Labels shown last frame first, each group in spawn order. A label carries the mark while it is
    // on the list of last frame's shown labels (pooled ones too, should they serve again).
    for (const HpUI* label : _shownLastFrame) label->_shownLastFrame = true;
    // Giving last frame's visible labels first claim on the space keeps two overlapping labels
    // from swapping visibility as their owners move.
    std::vector<HpUI*> order;
    order.reserve(_hpUIs.size());
    for (auto& e : _hpUIs)
        if (e.Label->_shownLastFrame) order.push_back(e.Label);
    for (auto& e : _hpUIs)
        if (!e.Label->_shownLastFrame) order.push_back(e.Label);
    // Marks are cleared before the list is refilled; a label that drops off the list would
    // otherwise keep its mark and its priority.
    for (const HpUI* label : _shownLastFrame) label->_shownLastFrame = false;

    _kept.Clear();
    _shownLastFrame.clear();
    // Greedy pass: a label is shown if its box meets none of those already kept. Hidden labels are
    // not added to _kept, so they block nobody.
    for (HpUI* label : order) {
        if (!label->HPText) continue;
        const OverlapGrid::Box box = boxOf(label);
        const bool clear = !_kept.OverlapsAny(box);
        if (label->HPText->GetGameObject()->ActiveSelf() != clear)
            label->HPText->GetGameObject()->SetActive(clear);
        if (!clear) continue;
        _kept.Add(box);
        _shownLastFrame.push_back(label);
    }
}

// Returns the labels to the pool without touching their owners; a character still alive gets a
// label again only through a new spawn notice.
void HpParentUI::ClearHPUIs() {
    for (auto& e : _hpUIs) {
        e.Label->GetGameObject()->SetActive(false);
        _free.push_back(e.Label);
    }
    _hpUIs.clear();
}
