#pragma once
// The store page of the menu (first tab): gems, tickets, packs and faster game speed. Its
// content scrolls; the tab bar scrolls it to the gems when a page runs short of them.

#include "platform/core/Component.h"

class RectTransform;

class StorePageUI : public Component {
public:
    /// The page's scrolling content.
    RectTransform* ContentTransform = nullptr;

    void Build();
};
