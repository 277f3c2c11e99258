#pragma once
// Small shared helpers of the battle: the target queries over a side's list (linear scans with
// squared three-dimensional distances, dead or missing entries skipped), the facing and turn-step
// rules, and a few time and text helpers used outside combat.

#include <cstdint>
#include <string>
#include <vector>

#include "combat/CharacterList.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

class Character;

class Util {
public:
    /// The squared distance the ricochet search and the healer's searches accept.
    static constexpr float RICOCHET_SQR_DISTANCE = 3000.0f;
    /// Rotations closer than this (|dot|) count as equal.
    static constexpr float SAME_ROTATION_DOT = 0.999999f;

    /// The closest living character within `radius` (inclusive); among equals the later one.
    static Character* GetClosestCharacterInRadius(Vector3 position, const CharacterList& characters,
                                                  float radius);
    static Character* GetClosestCharacterInRadius(Vector3 position, const std::vector<Character*>& characters,
                                                  float radius);
    /// The closest living character within squared distance 3000 whose id is not listed.
    static Character* GetClosestCharacterInRadiusNotIncluding(Vector3 position,
                                                              const CharacterList& characters,
                                                              const std::vector<std::int64_t>& characterIds);
    static Character* GetClosestCharacterInRadiusNotIncluding(Vector3 position,
                                                              const std::vector<Character*>& characters,
                                                              const std::vector<std::int64_t>& characterIds);
    /// The living character with the smallest health share whose squared distance is at most
    /// `radius` (compared squared as given); full health counts; among equals the earlier one.
    static Character* GetLowestHpCharacter(Vector3 position, const CharacterList& characters, float radius);
    static Character* GetLowestHpCharacter(Vector3 position, const std::vector<Character*>& characters,
                                           float radius);
    /// As GetLowestHpCharacter, counting only characters below full health.
    static Character* GetLowestHpCharacterBelowMaxHP(Vector3 position, const CharacterList& characters,
                                                     float radius);
    static Character* GetLowestHpCharacterBelowMaxHP(Vector3 position,
                                                     const std::vector<Character*>& characters, float radius);
    /// Every living character within `radius` (inclusive), in list order.
    static std::vector<Character*> GetClosestCharactersInRadius(Vector3 position,
                                                                const CharacterList& characters,
                                                                float radius);
    static std::vector<Character*> GetClosestCharactersInRadius(Vector3 position,
                                                                const std::vector<Character*>& characters,
                                                                float radius);

    /// Close-combat reach is measured to the target's edge: a living character counts when its centre
    /// is within `reach` plus its own body radius, so a body touching the attacker is always in reach,
    /// whatever the two sizes. The closest edge wins; among equals the later one.
    static Character* GetClosestCharacterInReach(Vector3 position, const CharacterList& characters,
                                                 float reach);
    /// Every living character in reach as above, in list order (close-combat splash).
    static std::vector<Character*> GetCharactersInReach(Vector3 position, const CharacterList& characters,
                                                        float reach);

    /// Health over maximum health, 0 for a character without maximum.
    static double HealthShare(const Character& character);

    /// Characters face along local +y: the z rotation that looks from `from` to `to`.
    static Quaternion GetFacing(Vector3 from, Vector3 to);
    /// One turn step from `current` toward `target` by at most `maxDegrees`.
    static Quaternion TurnStep(Quaternion current, Quaternion target, float maxDegrees);
    /// True when `current` is within `toleranceDegrees` of `target` (or practically equal).
    static bool IsFacing(Quaternion current, Quaternion target, float toleranceDegrees);
    /// 2 acos(min(|q.t|, 1)) in degrees.
    static float AngleBetween(Quaternion a, Quaternion b);

    /// Whole UTC seconds since 1970-01-01.
    static std::int32_t GetUTCNow();
    /// "5m" when the seconds part is 0, else "4m:05s" (minutes part of the span, 0 to 59).
    static std::string GetMinutesSecondsFromSecondsPopularDish(int time);
    /// Logs `data` and returns its first `length` characters (all of it when shorter).
    static std::string LimitTo(const std::string& data, int length);
};
