#pragma once
// Clips the element's children to its rectangle (the viewport of a scroll view): drawing goes
// through a renderer clip, and hits outside the rectangle do not reach the children.

#include "platform/core/Component.h"

class RectMask : public Component {};
