#pragma once
// The layer of floating health labels: one label per living character, following it on screen.
// Labels are pooled: a dead character's label goes back and serves the next one.

#include <map>
#include <utility>
#include <vector>

#include "battle/BattleContext.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/math/OverlapGrid.h"

class Camera;
class Canvas;
class Character;
class HpUI;

class HpParentUI : public Component {
public:
    explicit HpParentUI(BattleContextPtr context) : _context(std::move(context)) {}

    /// Unit id whose label reads "$" instead of its health.
    static constexpr int CASH_UNIT_ID = 5;
    /// Font size of a label at the authored zoom.
    static constexpr float LABEL_FONT_SIZE = 26.0f;

    /// Whether layers made from now on keep labels at all. A run with nobody watching (the
    /// simulator) turns them off: nothing in a battle reads them.
    static void SetLabelsKept(bool kept) { s_labelsKept = kept; }
    static bool AreLabelsKept() { return s_labelsKept; }

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    void ClearHPUIs();
    size_t LabelCount() const { return _hpUIs.size(); }
    /// Whether the label's text is drawn this frame (false while a crowd hides it).
    static bool IsLabelShown(const HpUI* label);
    HpUI* LabelOf(const Character* character) const;

private:
    BattleContextPtr _context;
    void OnCharacterSpawned(Character* character);
    void OnCharacterDied(Character* character);
    /// A cleared level takes its enemies' labels with it, in the frame it is cleared: a boss
    /// countdown that runs out clears a level whose enemies never died.
    void OnLevelCleared();
    HpUI* TakeLabel();
    /// Moves the label over its character; `camera` and `canvas` are looked up once per frame.
    void Place(Character* character, HpUI* label, const Camera* camera, const Canvas* canvas);
    const Canvas* LabelCanvas();
    /// In a crowd, labels that would overlap a shown one are hidden for the frame (those shown the
    /// frame before keep their place, so labels do not flicker); a unit on its own always has its label.
    void ThinCrowdedLabels();

    struct Entry {
        Ref<Character> Owner;
        HpUI* Label = nullptr;
    };
    std::vector<Entry> _hpUIs;  // spawn order, so labels are updated in a stable order
    std::vector<HpUI*> _free;
    std::vector<const HpUI*> _shownLastFrame;
    OverlapGrid _kept{64.0f};  // the boxes of the labels shown so far this frame
    static inline bool s_labelsKept = true;
    Subscription _spawned;
    Subscription _died;
    Subscription _cleared;
};
