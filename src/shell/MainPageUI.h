#pragma once
// The battle page of the menu: the play button that starts a run.

#include "platform/core/Component.h"

class Button;
class GameObject;

class MainPageUI : public Component {
public:
    static constexpr const char* WORLD_KEY = "world";
    static constexpr const char* WORLD_HASH_KEY = "world_hash";

    Button* PlayButton = nullptr;

    /// Builds the page's layout under this object.
    void Build();
    void OnPlayButtonClicked();
};
