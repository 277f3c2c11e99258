#include "combat/Util.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "combat/Character.h"
#include "economy/UnitData.h"
#include "platform/core/GameObject.h"
#include "platform/log/Log.h"
#include "platform/time/WallClock.h"

namespace {

// These two overloads let one template walk raw pointers and Ref handles alike; a null result is
// filtered out by IsLiving.
Character* AsCharacter(Character* c) {
    return c;
}
Character* AsCharacter(const Ref<Character>& c) {
    return c.Get();
}

bool IsLiving(const Character* c) {
    return c && !c->IsDead;
}

float SqrDistance(Vector3 position, const Character& c) {
    return (c.GetTransform().Position() - position).SqrMagnitude();
}

// The limit shrinks to the best squared distance found so far, so one pass is enough. With a limit
// of 25 and squared distances 16, 9 and 9, the third character is returned. A null skip list turns
// the id filter off, and null comes back when nobody qualifies.
template <class List>
Character* Closest(Vector3 position, const List& characters, float sqrLimit,
                   const std::vector<std::int64_t>* skip) {
    Character* best = nullptr;
    for (const auto& entry : characters) {
        Character* c = AsCharacter(entry);
        if (!IsLiving(c)) continue;
        if (skip && std::find(skip->begin(), skip->end(), c->CharacterId) != skip->end()) continue;
        float d = SqrDistance(position, *c);
        // "At most" lets the later of two equally distant characters win.
        if (d <= sqrLimit) {
            sqrLimit = d;
            best = c;
        }
    }
    return best;
}

template <class List>
Character* LowestShare(Vector3 position, const List& characters, float sqrRadius, double startShare) {
    Character* best = nullptr;
    double bestShare = startShare;
    for (const auto& entry : characters) {
        Character* c = AsCharacter(entry);
        if (!IsLiving(c)) continue;
        if (SqrDistance(position, *c) > sqrRadius) continue;
        double share = Util::HealthShare(*c);
        // Strictly smaller: the earlier of two equal shares stays.
        if (share < bestShare) {
            bestShare = share;
            best = c;
        }
    }
    return best;
}

// Squares the radius once and compares squared distances, which avoids a root per character.
// Nothing is sorted, so the first entry need not be the closest.
template <class List>
std::vector<Character*> AllWithin(Vector3 position, const List& characters, float radius) {
    std::vector<Character*> out;
    const float limit = radius * radius;
    for (const auto& entry : characters) {
        Character* c = AsCharacter(entry);
        if (IsLiving(c) && SqrDistance(position, *c) <= limit) out.push_back(c);
    }
    return out;
}

float BodyRadius(const Character& c) {
    return c.UnitData ? c.UnitData->Radius : 0.0f;
}

}  // namespace

Character* Util::GetClosestCharacterInReach(Vector3 position, const CharacterList& characters, float reach) {
    Character* best = nullptr;
    float bestEdge = 0.0f;
    for (const auto& entry : characters) {
        Character* c = AsCharacter(entry);
        if (!IsLiving(c)) continue;
        const float edge = std::sqrt(SqrDistance(position, *c)) - BodyRadius(*c);
        if (edge <= reach && (!best || edge <= bestEdge)) {
            best = c;
            bestEdge = edge;
        }
    }
    return best;
}

std::vector<Character*> Util::GetCharactersInReach(Vector3 position, const CharacterList& characters,
                                                   float reach) {
    std::vector<Character*> out;
    for (const auto& entry : characters) {
        Character* c = AsCharacter(entry);
        if (IsLiving(c) && std::sqrt(SqrDistance(position, *c)) - BodyRadius(*c) <= reach) out.push_back(c);
    }
    return out;
}

Character* Util::GetClosestCharacterInRadius(Vector3 position, const CharacterList& characters,
                                             float radius) {
    return Closest(position, characters, radius * radius, nullptr);
}
Character* Util::GetClosestCharacterInRadius(Vector3 position, const std::vector<Character*>& characters,
                                             float radius) {
    return Closest(position, characters, radius * radius, nullptr);
}

Character* Util::GetClosestCharacterInRadiusNotIncluding(Vector3 position, const CharacterList& characters,
                                                         const std::vector<std::int64_t>& characterIds) {
    return Closest(position, characters, RICOCHET_SQR_DISTANCE, &characterIds);
}
Character* Util::GetClosestCharacterInRadiusNotIncluding(Vector3 position,
                                                         const std::vector<Character*>& characters,
                                                         const std::vector<std::int64_t>& characterIds) {
    return Closest(position, characters, RICOCHET_SQR_DISTANCE, &characterIds);
}

// The radius goes in unsquared, unlike in the closest-character queries: a value of 3000 reaches
// about 54.8 units.
Character* Util::GetLowestHpCharacter(Vector3 position, const CharacterList& characters, float radius) {
    return LowestShare(position, characters, radius, 1.1);
}
Character* Util::GetLowestHpCharacter(Vector3 position, const std::vector<Character*>& characters,
                                      float radius) {
    return LowestShare(position, characters, radius, 1.1);
}

Character* Util::GetLowestHpCharacterBelowMaxHP(Vector3 position, const CharacterList& characters,
                                                float radius) {
    return LowestShare(position, characters, radius, 1.0);
}
Character* Util::GetLowestHpCharacterBelowMaxHP(Vector3 position, const std::vector<Character*>& characters,
                                                float radius) {
    return LowestShare(position, characters, radius, 1.0);
}

std::vector<Character*> Util::GetClosestCharactersInRadius(Vector3 position, const CharacterList& characters,
                                                           float radius) {
    return AllWithin(position, characters, radius);
}
std::vector<Character*> Util::GetClosestCharactersInRadius(Vector3 position,
                                                           const std::vector<Character*>& characters,
                                                           float radius) {
    return AllWithin(position, characters, radius);
}

double Util::HealthShare(const Character& character) {
    // Guards the division below against a zero or negative maximum.
    if (character.MaxHealth <= BigAmount()) return 0.0;
    return (character.Health / character.MaxHealth).ToDouble();
}

// atan2 measures from the +x axis while characters look along +y, hence the 90 degrees taken off.
// A target straight to the right gives 0 - 90 = -90, one straight above gives 90 - 90 = 0.
Quaternion Util::GetFacing(Vector3 from, Vector3 to) {
    Vector3 direction = (to - from).Normalized();
    float degrees = std::atan2(direction.y, direction.x) * (180.0f / std::numbers::pi_v<float>)-90.0f;
    return Quaternion::AngleZ(degrees);
}

Quaternion Util::TurnStep(Quaternion current, Quaternion target, float maxDegrees) {
    // The absolute value matters because q and -q describe the same rotation. Above the threshold,
    // about 0.16 degrees apart, the exact target is returned, so a turn ends on it instead of
    // creeping closer.
    if (std::fabs(Quaternion::Dot(current, target)) > SAME_ROTATION_DOT) return target;
    return Quaternion::RotateTowards(current, target, maxDegrees);
}

bool Util::IsFacing(Quaternion current, Quaternion target, float toleranceDegrees) {
    // The dot test comes first, so even a tolerance of 0 accepts rotations that TurnStep treats as
    // equal.
    return std::fabs(Quaternion::Dot(current, target)) > SAME_ROTATION_DOT ||
           AngleBetween(current, target) <= toleranceDegrees;
}

float Util::AngleBetween(Quaternion a, Quaternion b) {
    // Rounding can push the dot product slightly above 1, where acos would return NaN. A quarter
    // turn has a dot of about 0.707, whose acos is 45 degrees, doubled to 90.
    float d = std::min(std::fabs(Quaternion::Dot(a, b)), 1.0f);
    return 2.0f * std::acos(d) * (180.0f / std::numbers::pi_v<float>);
}

std::int32_t Util::GetUTCNow() {
    return static_cast<std::int32_t>(WallClock::UtcNow());
}

std::string Util::GetMinutesSecondsFromSecondsPopularDish(int time) {
    // Whole hours are dropped: 3725 seconds are 62 minutes and 5 seconds, shown as "2m:05s".
    const int minutes = (time / 60) % 60;
    const int seconds = time % 60;
    auto padded = [](int value, int width) {
        char buffer[24];
        // The sign is printed apart from the digits so that the width counts digits only: -5 at
        // width 2 becomes "-05".
        std::snprintf(buffer, sizeof buffer, "%s%0*d", value < 0 ? "-" : "", width,
                      value < 0 ? -value : value);
        return std::string(buffer);
    };
    if (seconds == 0) return padded(minutes, 1) + "m";
    return padded(minutes, 1) + "m:" + padded(seconds, 2) + "s";
}

std::string Util::LimitTo(const std::string& data, int length) {
    Log::Info(data);
    // A negative length means no limit.
    if (length < 0) return data;
    if (data.size() >= static_cast<size_t>(length)) return data.substr(0, static_cast<size_t>(length));
    return data;
}
