/*
 * Colours an image for an event and lays a skull or gate icon over it, creating that icon on the
 * first paint and reusing it on later ones.
 */
#include "live/EventArt.h"

#include "economy/EventData.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiFactory.h"

namespace EventArt {

IconKind Emblem(const EventData& data) {
    return data.EventType == EventTypeEnum::Dungeon ? IconKind::Gate : IconKind::Skull;
}

void Paint(Image* image, const EventData& data) {
    if (!image) return;
    image->SetColor(data.Color);
    GameObject* object = image->GetGameObject();
    Image* emblem = nullptr;
    // The emblem is found by its child name, so painting the same image again adds no second icon.
    for (Transform* child : object->GetTransform().Children())
        if (child->GetGameObject()->Name == "Emblem") emblem = child->GetGameObject()->GetComponent<Image>();
    if (!emblem) {
        emblem = UiFactory::CreateIcon("Emblem", &object->GetTransform(), Emblem(data), 10);
        emblem->GetRectTransform()->SetStretch(18, 18, 18, 18);
        emblem->RaycastTarget = false;
    }
    // A reused emblem may still carry the other event type's icon.
    emblem->Icon = Emblem(data);
}

}  // namespace EventArt
