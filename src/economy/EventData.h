#pragma once
// Design data of one event kind (boss or dungeon): theme colour, stage count and the days of
// the week on which it is open.

#include <string>
#include <vector>

#include "economy/DayOfWeek.h"
#include "economy/EventTypeEnum.h"
#include "platform/math/Color.h"

struct EventData {
    EventTypeEnum EventType = EventTypeEnum::Boss;
    ::Color Color;
    std::string Sprite;
    std::string Title;
    /// Number of stages.
    int MaxLevel = 10;
    std::vector<DayOfWeek> EventDays;
};
