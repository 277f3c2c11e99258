#pragma once
// The procedural icons the engine draws itself: common symbols and the event emblems. The game's
// own icons (currencies, unit portraits) are registered with IconPainter and take values after
// `Count`.

enum class IconKind {
    None,
    Star,
    PointingHand,
    Lock,
    Cog,
    Close,
    Play,
    Check,
    Plus,
    Heart,
    Lightning,
    /// The boss event's emblem.
    Skull,
    /// The dungeon event's emblem.
    Gate,
    /// A list with ticks: the daily tasks.
    Scroll,
    Count,
};
