#pragma once
// The rumble of the first game controller that has one, for the haptics stand-in: on a desktop
// without such a controller there is nothing to feel and haptics only go to the journal.

#include <functional>

class SdlRumble {
public:
    /// Strength 0 to 1 for a number of milliseconds; false when the controller refused.
    using Rumble = std::function<bool(float strength, int milliseconds)>;
    /// A rumble on the first controller that can, or an empty function when none can.
    static Rumble Open();
    /// Lets the controller go.
    static void Close();
};
