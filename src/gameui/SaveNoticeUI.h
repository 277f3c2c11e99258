#pragma once
// A strip across the top of the screen that tells the player when saving is in trouble (the save
// file was damaged and replaced, or the disk refuses writes). It shows the store's last problem
// line, so a screen opened after the problem still shows it.

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Event.h"

class Text;
class Transform;

class SaveNoticeUI : public Component {
public:
    static constexpr float HEIGHT = 110.0f;

    /// A canvas of its own above the scene's screens with the strip on it; hidden until needed.
    static SaveNoticeUI* Create();

    Text* NoticeText = nullptr;

    void Awake() override;
    void Show(const std::string& line);

private:
    GameObject* _strip = nullptr;
    Subscription _problems;
};
