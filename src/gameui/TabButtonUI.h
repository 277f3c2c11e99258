#pragma once
// A tab of the bottom bar: pressed like a press button, and its content stays down while the
// pointer is on it or while the tab is not interactable (the selected tab), up otherwise.

#include "gameui/PressButtonUI.h"

class TabButtonUI : public PressButtonUI {
public:
    void Update() override;
    void OnPointerDown(const PointerEventData& event) override;
    void OnPointerUp(const PointerEventData& event) override;

    bool IsPointerDown() const { return _isPointerDown; }

private:
    bool _isPointerDown = false;
};
