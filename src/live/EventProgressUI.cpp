/*
 * Shows one dot as a stretched panel that starts in the pending colour; SetColor does nothing
 * until Build has run.
 */
#include "live/EventProgressUI.h"

#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiFactory.h"

void EventProgressUI::Build() {
    Image = UiFactory::CreatePanel("Dot", &GetTransform(), PENDING_COLOR, 14.0f);
    Image->GetRectTransform()->SetStretch();
}

void EventProgressUI::SetColor(const Color& color) {
    if (Image) Image->SetColor(color);
}
