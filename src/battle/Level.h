#pragma once
// A level object: on its first frame it announces that it has started.

#include "platform/core/Component.h"
#include "platform/core/Event.h"

class Level : public Component {
public:
    static inline Event<> LevelLoaded;
    static inline Event<> LevelCompleted;

    int No = 1;
    void Start() override { LevelLoaded.Raise(); }
    void CompleteLevel() { LevelCompleted.Raise(); }
};
