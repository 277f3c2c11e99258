#pragma once
// A small procedural effect standing in for a particle system: a few dots that fly out from the
// object, grow faint and disappear. Start colour and simulation speed are set like a particle
// system's.

#include <vector>

#include "platform/core/Component.h"
#include "platform/math/Color.h"

class SpriteRenderer;

class ParticleBurst : public Component {
public:
    Color StartColor = Color::White();
    /// Speed of the effect's own clock (the battle's game speed).
    float SimulationSpeed = 1.0f;
    /// World units the dots travel.
    float StartSpeed = 1.0f;
    /// Seconds at speed 1.
    float Duration = 0.45f;
    int Count = 8;
    /// World size of each dot at its start.
    float DotSize = 0.12f;
    /// Drawn above the characters.
    int SortingOrder = 450;

    /// Starts the effect from the beginning (again, if it is playing).
    void Play();
    void Stop();
    bool IsPlaying() const { return _playing; }
    /// 0 at the start, 1 at the end of the effect.
    float Progress() const;

    void Awake() override;
    void Update() override;
    void OnDespawn() override;

private:
    void EnsureDots();
    void Show(bool visible);
    void Pose();

    std::vector<SpriteRenderer*> _dots;
    std::vector<float> _angles;
    std::vector<float> _reach;
    float _time = 0.0f;
    bool _playing = false;
};
