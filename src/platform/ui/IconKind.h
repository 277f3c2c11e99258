#pragma once
// The procedural icons the UI can draw: currencies, the five unit portraits and common symbols.

enum class IconKind {
    None,
    Crown,
    Gem,
    Potion,
    Ticket,
    GoldCoin,
    Warrior,
    Archer,
    Blade,
    Wizard,
    Healer,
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

/// The unit portrait for unit ids 0..4 (Warrior, Archer, Blade, Wizard, Healer), else None.
IconKind UnitIcon(int unitId);
