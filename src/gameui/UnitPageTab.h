#pragma once
// The per-kind pages of a unit tab bar, in unit id order.

enum class UnitPageTab { WarriorUnit = 0, ArcherUnit = 1, BladeUnit = 2, WizardUnit = 3, HealerUnit = 4 };

inline constexpr int UNIT_PAGE_TAB_COUNT = 5;
