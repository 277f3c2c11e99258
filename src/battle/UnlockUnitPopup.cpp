#include "battle/UnlockUnitPopup.h"

#include <algorithm>
#include <set>

#include "battle/GameController.h"
#include "battle/LuckyUnitElementUI.h"
#include "battle/UnlockUnitUI.h"
#include "battle/WorldModel.h"
#include "economy/GameResources.h"
#include "economy/GameUtilities.h"
#include "economy/Methods.h"
#include "gameui/PWPopupController.h"
#include "gameui/PopupLayout.h"
#include "platform/core/GameObject.h"
#include "platform/log/Log.h"
#include "platform/random/Random.h"
#include "platform/text/Texts.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Button.h"
#include "platform/ui/HorizontalLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"
#include "services/AudioController.h"

namespace {
constexpr int ELEMENT_COLUMNS = 5;
constexpr float ELEMENT_SIZE = 160.0f;
constexpr float ELEMENT_GAP = 24.0f;
}  // namespace

Prefab UnlockUnitPopup::Template(BattleContextPtr context) {
    return {"UnlockUnitPopup", [context](Transform* parent) {
                auto* object = GameObject::Create("UnlockUnitPopup", parent);
                object->AddComponent<UnlockUnitPopup>(context);
                return object;
            }};
}

void UnlockUnitPopup::Awake() {
    if (WorldController* world = _context->WorldController)
        _gold = world->GoldChanged.Subscribe([this](BigAmount gold) { RefreshCards(gold); });
}

void UnlockUnitPopup::OnDestroy() {
    _gold.Reset();
    // Both sequences hold callbacks that capture this, so they must not outlive the popup.
    _orderedSequence.Kill(false);
    _selectSequence.Kill(false);
}

// --- The offer ---

std::vector<int> UnlockUnitPopup::AvailableUnits(const WorldModel& model, const GameResources& resources) {
    std::vector<int> out;
    for (int id = 0; id < resources.TotalUnit(); ++id)
        if (!model.ContainsUnitId(id)) out.push_back(id);
    return out;
}

// Works on its own copy of the list and erases each pick, so no kind comes up twice. From 2, 5, 7
// a pick of index 1 offers 5 and leaves 2 and 7 for the second draw. Fewer kinds than OFFER_SIZE
// give a shorter offer, and an empty list an empty one.
std::vector<int> UnlockUnitPopup::DrawOffer(std::vector<int> available) {
    std::vector<int> offer;
    while (static_cast<int>(offer.size()) < OFFER_SIZE && !available.empty()) {
        const int pick = Random::Range(0, static_cast<int>(available.size()));
        offer.push_back(available[static_cast<size_t>(pick)]);
        available.erase(available.begin() + pick);
    }
    return offer;
}

std::string UnlockUnitPopup::StoredOfferFault(const WorldModel& model, const GameResources& resources) {
    const int kinds = static_cast<int>(model.UnitModels.size());
    // A stored offer belongs to the army it was drawn for: one draw per kind gained.
    if (model.LastBallOrderIndex != kinds)
        return "it counts " + std::to_string(model.LastBallOrderIndex) + " draws for an army of " +
               std::to_string(kinds) + " kinds";
    std::set<int> seen;
    for (int id : model.LastBallOrders) {
        if (!resources.IsPlayerUnit(id) || !resources.HasUnitData(id))
            return "it names unknown unit " + std::to_string(id);
        if (model.ContainsUnitId(id)) return "unit " + std::to_string(id) + " is in the army already";
        if (!seen.insert(id).second) return "it names unit " + std::to_string(id) + " twice";
    }
    const size_t due = std::min<size_t>(OFFER_SIZE, AvailableUnits(model, resources).size());
    if (model.LastBallOrders.size() != due)
        return "it holds " + std::to_string(model.LastBallOrders.size()) + " kinds where " +
               std::to_string(due) + " are due";
    return {};
}

UnlockUnitPopup::Offer UnlockUnitPopup::PrepareOffer(WorldController& world) {
    const WorldModel& model = world.GetWorldModel();
    const int kinds = static_cast<int>(model.UnitModels.size());
    if (kinds == 0) return {};
    if (model.LastBallOrderIndex + 1 != kinds) {
        const std::string fault = StoredOfferFault(model, world.GetGameResources());
        if (fault.empty()) return {model.LastBallOrders, false};
        Log::Warning("Stored unit offer ignored (" + fault + "); drawing a new one");
    }
    // The draw made for an army of k kinds is the k-th.
    std::vector<int> offer = DrawOffer(AvailableUnits(model, world.GetGameResources()));
    world.SetUnlockDraw(offer, kinds);
    return {std::move(offer), true};
}

WorldController::PurchaseResult UnlockUnitPopup::Unlock(WorldController& world, int unitId) {
    const WorldController::PurchaseResult result = world.AddNewUnit(unitId);
    if (result != WorldController::PurchaseResult::Success) return result;
    Log::Info("New unit selected: " + std::to_string(unitId));
    NewUnitUnlocked.Raise(unitId);
    return result;
}

// --- The popup ---

void UnlockUnitPopup::Init(Action onComplete) {
    WriteCrashLog("UnlockUnitPopup Opened");
    _callback = std::move(onComplete);
    Build();
    WorldController* world = _context->WorldController;
    if (!world) {
        SkipAnimation();
        return;
    }
    _unlockedUnitCount = static_cast<int>(world->GetWorldModel().UnitModels.size());
    _availableUnits = AvailableUnits(world->GetWorldModel(), world->GetGameResources());
    const Offer offer = PrepareOffer(*world);
    _unitIndexes = offer.UnitIds;
    if (!offer.IsNew || _unitIndexes.empty()) {
        SkipAnimation();
        return;
    }
    if (_hintText)
        _hintText->SetText(_unitIndexes.size() == 1 ? Texts::Get("unlock.hint.last")
                                                    : Texts::Get("unlock.hint.draw"));
    SetupRoulette();
    PlayIntro();
}

void UnlockUnitPopup::Build() {
    EnsureRoot();
    Button* close = nullptr;
    GameObject* panel = PopupLayout::Frame(GetGameObject(), Texts::Get("unlock.title"), {980, 1120}, &close);
    close->OnClick.Subscribe([this] { OnCloseButtonClicked(); }).Release();
    Transform* inside = &panel->GetTransform();

    RectTransform* roulette = UiFactory::CreateStretch("RandomUnitParent", inside);
    roulette->SetStretch(0, 0, 120, 0);
    RandomUnitParent = roulette->GetGameObject();
    Text* draw = UiFactory::CreateLabel("DrawText", &roulette->GetTransform(), Texts::Get("unlock.draw"), 56,
                                        UiPalette::GOLD, TextAlignH::Center, true);
    draw->GetRectTransform()->SetHorizontalStretch(1.0f, 100, -50, 40, 40);
    UiFactory::FitLine(draw);
    Text* hint = UiFactory::CreateLabel("HintText", &roulette->GetTransform(), "", 34, UiPalette::TEXT_MUTED);
    _hintText = hint;
    hint->GetRectTransform()->SetHorizontalStretch(1.0f, 100, -150, 40, 40);
    hint->BestFit = true;
    RectTransform* grid = UiFactory::CreateRect("LuckyUnitElements", &roulette->GetTransform());
    const float gridWidth = ELEMENT_COLUMNS * ELEMENT_SIZE + (ELEMENT_COLUMNS - 1) * ELEMENT_GAP;
    const int rows = (ELEMENT_COUNT + ELEMENT_COLUMNS - 1) / ELEMENT_COLUMNS;
    const float gridHeight = rows * ELEMENT_SIZE + (rows - 1) * ELEMENT_GAP;
    grid->SetFixed(RectTransform::Center, {gridWidth, gridHeight}, {0, 20});
    for (int i = 0; i < ELEMENT_COUNT; ++i) {
        LuckyUnitElementUI* element = LuckyUnitElementUI::Create(&grid->GetTransform(), ELEMENT_SIZE);
        element->GetGameObject()->Name = "LuckyUnitElementUI" + std::to_string(i);
        const int row = i / ELEMENT_COLUMNS;
        const int column = i % ELEMENT_COLUMNS;
        auto* rect = element->GetGameObject()->GetComponent<RectTransform>();
        rect->SetFixed(RectTransform::TopLeft, {ELEMENT_SIZE, ELEMENT_SIZE},
                       {column * (ELEMENT_SIZE + ELEMENT_GAP) + ELEMENT_SIZE * 0.5f,
                        -(row * (ELEMENT_SIZE + ELEMENT_GAP) + ELEMENT_SIZE * 0.5f)});
        rect->Pivot = {0.5f, 0.5f};
        LuckyUnitElements.push_back(element);
    }
    Button* skip = UiFactory::CreateButton("SkipButton", &roulette->GetTransform(), Texts::Get("unlock.skip"),
                                           ButtonStyle::Grey, {320, 130});
    UiFactory::RectOf(skip)->SetFixed(RectTransform::Bottom, {320, 130}, {0, 60});
    skip->OnClick.Subscribe([this] { SkipAnimation(); }).Release();

    RectTransform* select = UiFactory::CreateStretch("UnitSelectParent", inside);
    select->SetStretch(0, 0, 120, 0);
    UnitSelectParent = select->GetGameObject();
    Text* choose =
        UiFactory::CreateLabel("ChooseText", &select->GetTransform(), Texts::Get("unlock.choose_title"), 56,
                               UiPalette::TEXT_WHITE, TextAlignH::Center, true);
    choose->GetRectTransform()->SetHorizontalStretch(1.0f, 80, -50, 40, 40);
    choose->BestFit = true;
    CostText = UiFactory::CreateLabel("CostText", &select->GetTransform(), "", 56, UiPalette::TEXT_WHITE,
                                      TextAlignH::Center, true);
    UiFactory::FitAmount(CostText);
    CostText->GetRectTransform()->SetHorizontalStretch(1.0f, 80, -140, 40, 40);
    RectTransform* content = UiFactory::CreateRect("ContentTransform", &select->GetTransform());
    content->SetStretch(40, 40, 250, 60);
    auto* layout = content->GetGameObject()->AddComponent<HorizontalLayoutGroup>();
    layout->Spacing = 40;
    layout->ChildAlignment = TextAnchor::MiddleCenter;
    ContentTransform = &content->GetTransform();
    _emptyText = UiFactory::CreateLabel("EmptyText", &select->GetTransform(), Texts::Get("unlock.empty"), 44,
                                        UiPalette::TEXT_MUTED);
    _emptyText->GetRectTransform()->SetStretch(60, 60, 300, 300);
    _emptyText->GetGameObject()->SetActive(false);
    UnitSelectParent->SetActive(false);
}

void UnlockUnitPopup::SetupRoulette() {
    // Decoration: any kind still to be had, repeats allowed; then the offered kinds in a row.
    const int count = static_cast<int>(LuckyUnitElements.size());
    const int offered = static_cast<int>(_unitIndexes.size());
    for (LuckyUnitElementUI* element : LuckyUnitElements) {
        element->IsSelected = false;
        const int pick = Random::Range(0, static_cast<int>(_availableUnits.size()));
        element->SetUnit(_availableUnits.empty() ? -1 : _availableUnits[static_cast<size_t>(pick)]);
    }
    // Too few portraits to hold the offer: with -1 the roulette's last lap ends before its first
    // portrait.
    if (count < offered || count < 2) {
        _lastSelectedIndex = -1;
        return;
    }
    // The upper bound is excluded, which leaves room for a second kind: with 10 portraits start is
    // 0 to 8, so start + 1 is at most 9. A single offered kind uses the same range.
    const int start = Random::Range(0, count - 1);
    for (int i = 0; i < offered; ++i) {
        LuckyUnitElementUI* element = LuckyUnitElements[static_cast<size_t>(start + i)];
        element->IsSelected = true;
        element->SetUnit(_unitIndexes[static_cast<size_t>(i)]);
    }
    _lastSelectedIndex = start + offered - 1;
}

void UnlockUnitPopup::PlayIntro() {
    if (UnitSelectParent) UnitSelectParent->SetActive(false);
    if (RandomUnitParent) RandomUnitParent->SetActive(true);
    _orderedSequence = Tweens::Sequence();
    for (LuckyUnitElementUI* element : LuckyUnitElements) {
        // Inserted at time 0, all outlines flash together: 6 swings of 0.4 s take 2.4 s, and the
        // pause puts the roulette's start at 4.8 s. An even number of swings brings each outline
        // back to the alpha it began with.
        _orderedSequence.Insert(
            0.0f, Tweens::To([element] { return element->OutlineAlpha(); },
                             [element](float a) { element->SetOutlineAlpha(a); }, 1.0f, FLASH_SECONDS)
                      .SetLoops(FLASH_LOOPS, LoopType::Yoyo));
    }
    _orderedSequence.AppendInterval(INTRO_PAUSE_SECONDS);
    _orderedSequence.AppendCallback([this] {
        if (!_isAnimationSkipped) PlayRoulette();
    });
    _orderedSequence.SetTarget(*GetGameObject());
}

float UnlockUnitPopup::StepTime(int step) const {
    // Five laps over 10 portraits make 50 steps, so step 0 reads the curve at 0.02 and step 49 at
    // 1. The lower bound of 1 prevents a division by zero when there are no portraits or laps.
    const int steps = std::max(1, LoopCount * static_cast<int>(LuckyUnitElements.size()));
    return AnimationCurve.Evaluate(static_cast<float>(step + 1) / static_cast<float>(steps)) *
           SelectAnimationDuration;
}

void UnlockUnitPopup::PlayRoulette() {
    const int count = static_cast<int>(LuckyUnitElements.size());
    _selectSequence = Tweens::Sequence();
    for (int lap = 0; lap < LoopCount; ++lap) {
        const bool lastLap = lap == LoopCount - 1;
        for (int j = 0; j < count; ++j) {
            if (lastLap && j > _lastSelectedIndex) break;
            LuckyUnitElementUI* element = LuckyUnitElements[static_cast<size_t>(j)];
            // Steps are numbered through all laps: in lap 4, portrait 5 of 10 is step 45. The last
            // lap breaks off after the last offered portrait, so later steps are not scheduled.
            const float at = StepTime(lap * count + j);
            // An offered portrait passed in an earlier lap fades like the others; only the last
            // lap leaves it lit.
            const bool keepLit = lastLap && element->IsSelected;
            _selectSequence.InsertCallback(at, [this, element, keepLit] { LightStep(element, keepLit); });
            // The pulse of an offered kind starts when the roulette lands on it.
            if (keepLit)
                _selectSequence.Insert(
                    at, Tweens::Scale(element->GetTransform(), 1.2f, 0.2f).SetLoops(4, LoopType::Yoyo));
        }
    }
    // The pulse is part of the sequence (4 swings of 0.2 s), so the cards appear about 0.8 s after
    // the last portrait lights up.
    _selectSequence.OnComplete([this] { SkipAnimation(); });
    _selectSequence.SetTarget(*GetGameObject());
}

void UnlockUnitPopup::LightStep(LuckyUnitElementUI* element, bool keepLit) {
    // A lap can return to a portrait within its 0.8 s fade, as 3 s over 5 laps averages 0.6 s a
    // lap. The old fade has to be gone before the alpha is set, or both would write to the same
    // outline.
    element->OutlineTween.Kill(true);
    element->SetOutlineAlpha(1.0f);
    if (keepLit) return;
    element->OutlineTween =
        Tweens::To([element] { return element->OutlineAlpha(); },
                   [element](float a) { element->SetOutlineAlpha(a); }, 0.0f, STEP_FADE_SECONDS)
            .SetTarget(*element->GetGameObject());
}

void UnlockUnitPopup::SkipAnimation() {
    if (_isAnimationSkipped) return;
    _isAnimationSkipped = true;
    _orderedSequence.Kill(false);
    _selectSequence.Kill(false);
    if (RandomUnitParent) RandomUnitParent->SetActive(false);
    if (UnitSelectParent) UnitSelectParent->SetActive(true);
    for (int unitId : _unitIndexes) {
        UnlockUnitUI* card = UnlockUnitUI::Create(ContentTransform, _context);
        card->Init(unitId);
        // The card is a child of the popup and goes with it, so the subscription needs no owner.
        card->UnitSelected.Subscribe([this](int id) { OnUnitSelected(id); }).Release();
        _unlockUnitUIs.push_back(card);
    }
    if (_emptyText) _emptyText->GetGameObject()->SetActive(_unitIndexes.empty());
    _unlockCost = GameUtilities::GetNewUnitUnlockCost(_unlockedUnitCount);
    WorldController* world = _context->WorldController;
    RefreshCards(world ? world->Gold : BigAmount());
}

void UnlockUnitPopup::RefreshCards(const BigAmount& gold) {
    if (!_isAnimationSkipped) return;
    const bool affordable = gold >= _unlockCost;
    for (UnlockUnitUI* card : _unlockUnitUIs)
        if (card->Button) card->Button->Interactable = affordable;
    if (CostText) {
        CostText->GetGameObject()->SetActive(!_unitIndexes.empty());
        CostText->SetText(Methods::NotateGold(_unlockCost));
        CostText->SetColor(affordable ? UiPalette::PRICE_AFFORDABLE : UiPalette::PRICE_UNAFFORDABLE);
    }
}

void UnlockUnitPopup::OnUnitSelected(int unitId) {
    WorldController* world = _context->WorldController;
    if (!world || world->Gold < _unlockCost || IsHiding()) return;
    const WorldController::PurchaseResult result = Unlock(*world, unitId);
    if (result != WorldController::PurchaseResult::Success) {
        Log::Warning(std::string("Unit ") + std::to_string(unitId) +
                     " could not join the army: " + WorldController::PurchaseResultName(result));
        return;
    }
    if (auto* audio = AudioController::Shared()) audio->PlayOneShot(audio->AudioUnlock);
    _context->PopupController->CloseActivePopup(true, _callback);
}

void UnlockUnitPopup::OnCloseButtonClicked() {
    _context->PopupController->CloseActivePopup(true, _callback);
}
