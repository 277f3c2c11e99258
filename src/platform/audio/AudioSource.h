#pragma once
// A voice group on a game object: its volume and pitch apply to the clips it plays. One-shots
// overlap; `Play` runs its own clip (looping when `Loop`). Changing the volume reaches the
// sounds still playing; destroying the source stops them.

#include <vector>

#include "platform/core/Component.h"

struct AudioClip;

class AudioSource : public Component {
public:
    /// The clip `Play` starts.
    const AudioClip* Clip = nullptr;
    bool Loop = false;
    /// Applies to later plays only.
    float Pitch = 1.0f;

    float Volume() const { return _volume; }
    /// 0 to 1; the sounds still playing follow at once.
    void SetVolume(float volume);

    /// Plays `clip` once at this source's volume times `volumeScale`.
    void PlayOneShot(const AudioClip& clip, float volumeScale = 1.0f);
    /// Starts `Clip` (stopping what `Play` started before).
    void Play();
    /// Stops everything this source started.
    void Stop();
    bool IsPlaying() const;

    void OnDestroy() override;

private:
    struct Voice {
        int Id;
        float Scale;
    };
    void Prune();
    std::vector<Voice> _voices;
    int _mainVoice = 0;
    float _volume = 1.0f;
};
