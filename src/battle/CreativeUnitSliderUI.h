#pragma once
// One row of the capture mode's army picker: a unit kind's portrait and name, its count and a
// slider from 0 to the picker's limit. Moving the slider raises `UnitValueChanged` with the row.

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Event.h"

class Image;
class Slider;
class Text;
class Transform;

class CreativeUnitSliderUI : public Component {
public:
    ::Image* Image = nullptr;
    Text* UnitText = nullptr;
    Text* CountText = nullptr;
    ::Slider* Slider = nullptr;
    /// (row index, slider value)
    Event<int, float> UnitValueChanged;

    /// Builds a row under `parent`.
    static CreativeUnitSliderUI* Create(Transform* parent, int index);
    /// A plain horizontal slider (track, fill, handle) under `parent`, `width` canvas units wide.
    static ::Slider* MakeSlider(Transform* parent, const std::string& name, float width);
    int Index() const { return _index; }

private:
    int _index = 0;
};
