/*
 * Builds a star from two stacked icons and reports taps on it by id. The grey icon is the star's
 * own object and carries the button, while the gold one is a child that SetLit switches on and
 * off. The star does not light itself when tapped: it raises StarClicked, and the listener decides
 * which stars to light.
 */
#include "gameui/RateUsStarBehaviour.h"

#include <string>

#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiFactory.h"

namespace {
constexpr Color STAR_OFF = Color::Rgb8(70, 80, 112);
}

RateUsStarBehaviour* RateUsStarBehaviour::Create(Transform* parent, int starId, float size) {
    Image* unlit = UiFactory::CreateIcon("Star" + std::to_string(starId), parent, IconKind::Star, size);
    unlit->SetColor(STAR_OFF);
    unlit->RaycastTarget = true;
    GameObject* object = unlit->GetGameObject();
    Image* lit = UiFactory::CreateIcon("Lit", &object->GetTransform(), IconKind::Star, size);
    // The gold icon stretches over its parent, so it keeps covering the grey one if the star is
    // resized.
    lit->GetRectTransform()->SetStretch();
    lit->SetColor(UiPalette::GOLD);
    auto* star = object->AddComponent<RateUsStarBehaviour>();
    star->StarId = starId;
    star->LitObject = lit->GetGameObject();
    star->LitObject->SetActive(false);
    // StarId is read at the time of the tap, so a later change to the field is what listeners
    // receive.
    object->AddComponent<Button>()
        ->OnClick.Subscribe([star] { star->StarClicked.Raise(star->StarId); })
        .Release();
    return star;
}

void RateUsStarBehaviour::SetLit(bool lit) {
    if (LitObject) LitObject->SetActive(lit);
}

bool RateUsStarBehaviour::IsLit() const {
    return LitObject && LitObject->ActiveSelf();
}

void RateUsStarBehaviour::OnDisable() {
    SetLit(false);
}
