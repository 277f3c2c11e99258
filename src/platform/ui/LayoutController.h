#pragma once
// Implemented by components that place rect transforms (layout groups, safe areas). The canvas
// runs a layout pass before it draws or hit-tests: first sizes bottom-up (a list that fits its
// content), then placement top-down (parents place children before the children place theirs).

class Canvas;

class LayoutController {
public:
    virtual ~LayoutController() = default;
    /// Bottom-up: set this element's own size from its children, if it fits them.
    virtual void CalculateLayout(const Canvas& /*canvas*/) {}
    /// Top-down: place this element or its children.
    virtual void ApplyLayout(const Canvas& /*canvas*/) {}
};
