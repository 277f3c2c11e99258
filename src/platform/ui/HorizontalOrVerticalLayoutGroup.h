#pragma once
// Places children in a row or a column with spacing; optionally sets their size across the
// axis to the group's inner size (control size) and shares spare room along it (force expand).

#include "platform/ui/LayoutGroup.h"

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float Spacing = 0.0f;
    bool ChildControlWidth = false;
    bool ChildControlHeight = false;
    bool ChildForceExpandWidth = false;
    bool ChildForceExpandHeight = false;

    void ApplyLayout(const Canvas& canvas) override;

protected:
    explicit HorizontalOrVerticalLayoutGroup(bool vertical) : _vertical(vertical) {}
    Vector2 ContentSize() const override;

private:
    bool _vertical;
};
