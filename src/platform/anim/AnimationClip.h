#pragma once
// One authored animation: its length, whether it loops, its own speed, the named events it
// raises at given times ("Hit", "Commit", "Complete") and keyframed transform tracks for the
// visuals (position offset, z rotation and scale of the root or a named child).

#include <string>
#include <vector>

#include "platform/math/Vector3.h"

struct AnimationClip {
    enum class Property { Position, Rotation, Scale };

    struct Event {
        /// Seconds from the start of the clip, 0 to Length.
        float Time = 0.0f;
        std::string Name;
    };
    struct Key {
        float Time = 0.0f;
        /// Position offset (metres), rotation (degrees, in z) or scale factor (1 = bind pose).
        Vector3 Value;
    };
    struct Track {
        /// Child path below the animator's object ('/'-separated); empty for the object itself.
        std::string Path;
        Property Target = Property::Position;
        /// Sorted by time.
        std::vector<Key> Keys;
        /// The value at `time`: linear between keys, held before the first and after the last.
        Vector3 Sample(float time) const;
    };

    std::string Name;
    /// Seconds; always positive.
    float Length = 1.0f;
    bool Loop = false;
    /// Multiplies the animator's speed.
    float Speed = 1.0f;
    /// Sorted by time.
    std::vector<Event> Events;
    std::vector<Track> Tracks;
};
