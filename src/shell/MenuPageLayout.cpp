/*
 * Builds a simple page body: a stretched content rect with a centred card that holds a heading and
 * a muted line. The caller gets the content rect, not the card, so rows added later are siblings
 * of the card and are placed against the whole page.
 */
#include "shell/MenuPageLayout.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"

namespace MenuPageLayout {

RectTransform* Build(Transform* page, const std::string& title, const std::string& line) {
    RectTransform* content = UiFactory::CreateStretch("Content", page);
    Transform* inside = &content->GetTransform();
    Image* card = UiFactory::CreatePanel("Card", inside, UiPalette::PANEL, 40.0f);
    card->GetRectTransform()->SetFixed(RectTransform::Center, {900, 620}, {0, 80});
    // Heading and line are children of the card, so they move with it.
    Text* heading = UiFactory::CreateLabel("PageHeading", &card->GetTransform(), title, 90, UiPalette::GOLD,
                                           TextAlignH::Center, true);
    heading->GetRectTransform()->SetFixed(RectTransform::Top, {800, 130}, {0, -60});
    Text* text = UiFactory::CreateLabel("PageLine", &card->GetTransform(), line, 48, UiPalette::TEXT_MUTED);
    text->GetRectTransform()->SetFixed(RectTransform::Center, {780, 300}, {0, -50});
    return content;
}

}  // namespace MenuPageLayout
