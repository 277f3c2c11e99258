/*
 * Animates a ring of circle sprites by formula instead of simulating particles. Each dot's angle
 * and reach are fixed when the dots are built. Play rewinds the clock, Update advances it, and
 * Pose computes position, size and alpha from progress alone, until the duration is over and the
 * dots are hidden for reuse.
 */
#include "combat/ParticleBurst.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/core/GameObject.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/time/Time.h"

void ParticleBurst::Awake() {
    EnsureDots();
}

void ParticleBurst::EnsureDots() {
    const int count = std::max(0, Count);
    // Rebuilds only when Count has changed. The three lists share one index and must be filled and
    // cleared together.
    if (static_cast<int>(_dots.size()) == count) return;
    for (auto* dot : _dots) GameObject::Destroy(dot->GetGameObject());
    _dots.clear();
    _angles.clear();
    _reach.clear();
    for (int i = 0; i < count; ++i) {
        auto* object = GameObject::Create("Dot", &GetTransform());
        auto* sprite = object->AddComponent<SpriteRenderer>();
        sprite->Shape = SpriteShape::Circle;
        sprite->Size = {DotSize, DotSize};
        sprite->Visible = false;
        _dots.push_back(sprite);
        // Evenly spread with a fixed wobble: the look never draws from the game's random source.
        const float wobble = std::sin(static_cast<float>(i) * 12.9898f) * 0.5f;
        // The wobble shifts a dot by at most 0.3 of its slot, so neighbours never swap places.
        // With 8 dots, the first has no wobble and sits at half a slot, 22.5 degrees.
        _angles.push_back((static_cast<float>(i) + 0.5f + wobble * 0.6f) / static_cast<float>(count) * 2.0f *
                          std::numbers::pi_v<float>);
        // Reach stays between 0.75 and 1, which makes the ring's edge uneven.
        _reach.push_back(0.75f + 0.25f * std::fabs(std::sin(static_cast<float>(i) * 78.233f)));
    }
}

void ParticleBurst::Play() {
    EnsureDots();
    _time = 0.0f;
    _playing = true;
    Show(true);
    // Posed at once, so the dots do not appear where the last run left them.
    Pose();
}

void ParticleBurst::Stop() {
    _playing = false;
    Show(false);
}

float ParticleBurst::Progress() const {
    // A duration of zero or less counts as finished and avoids the division.
    if (Duration <= 0.0f) return 1.0f;
    return std::clamp(_time / Duration, 0.0f, 1.0f);
}

void ParticleBurst::Update() {
    if (!_playing) return;
    // A negative speed is treated as zero: the effect can stand still but not run backwards.
    _time += Time::DeltaTime() * std::max(0.0f, SimulationSpeed);
    if (_time >= Duration) {
        Stop();
        return;
    }
    Pose();
}

void ParticleBurst::OnDespawn() {
    Stop();
}

void ParticleBurst::Show(bool visible) {
    for (auto* dot : _dots) dot->Visible = visible;
}

void ParticleBurst::Pose() {
    // Halfway, at 0.5, the dots have covered 75% of their way, with 70% of their size and half
    // their alpha.
    const float t = Progress();
    // Fast out, easing to rest, fading as it goes.
    const float travel = 1.0f - (1.0f - t) * (1.0f - t);
    for (size_t i = 0; i < _dots.size(); ++i) {
        SpriteRenderer* dot = _dots[i];
        const float distance = StartSpeed * _reach[i] * travel;
        dot->GetTransform().SetLocalPosition(
            {std::cos(_angles[i]) * distance, std::sin(_angles[i]) * distance, 0.0f});
        const float size = DotSize * (1.0f - 0.6f * t);
        dot->Size = {size, size};
        dot->FillColor = StartColor.WithAlpha(StartColor.a * (1.0f - t));
        dot->SortingOrder = SortingOrder;
    }
}
