#include "gameui/SaveNoticeUI.h"

#include "platform/core/GameObject.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"
#include "platform/ui/UiPalette.h"

SaveNoticeUI* SaveNoticeUI::Create() {
    Canvas* canvas = UiFactory::CreateCanvas("SaveNoticeCanvas", 900);
    auto* notice = canvas->GetGameObject()->AddComponent<SaveNoticeUI>();
    Image* strip = UiFactory::CreatePanel("SaveNotice", &canvas->GetTransform(), UiPalette::BUTTON_RED_DARK);
    strip->GetRectTransform()->SetHorizontalStretch(1.0f, HEIGHT, -HEIGHT / 2.0f);
    notice->_strip = strip->GetGameObject();
    notice->NoticeText = UiFactory::CreateLabel("SaveNoticeText", &strip->GetTransform(), "", 30.0f);
    notice->NoticeText->GetRectTransform()->SetStretch(24, 24, 8, 8);
    // A long notice at a large text scale shrinks to the strip rather than spill over the screen.
    notice->NoticeText->Wrap = true;
    notice->NoticeText->BestFit = true;
    const std::string& last = KeyValueStore::LastSaveProblem();
    if (last.empty())
        notice->_strip->SetActive(false);
    else
        notice->Show(last);
    return notice;
}

void SaveNoticeUI::Awake() {
    _problems = KeyValueStore::SaveProblem.Subscribe([this](std::string line) { Show(line); });
}

void SaveNoticeUI::Show(const std::string& line) {
    if (!_strip || !NoticeText) return;
    NoticeText->SetText(line);
    // An empty line: the problem is over.
    _strip->SetActive(!line.empty());
}
