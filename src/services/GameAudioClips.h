#pragma once
// Every sound of the game, synthesised once per process on first use and kept: interface clicks,
// battle hits and shots, rewards, the notification chime and the music loop. Soft waves, short
// envelopes and filtered noise, so nothing is harsh.

#include "platform/audio/AudioClip.h"

struct GameAudioClips {
    AudioClip ButtonClick;
    AudioClip Music;
    AudioClip RopeButtonClick;
    AudioClip RopeSolve;
    AudioClip Win;
    AudioClip ArrowShoot;
    AudioClip ArrowHit;
    AudioClip WarriorHit;
    AudioClip BladeRotate;
    AudioClip WizardSpell;
    AudioClip BladeHit;
    AudioClip Unlock;
    AudioClip BoxOpen;
    AudioClip Bonus;
    AudioClip Notification;

    /// The clips, made on the first call.
    static const GameAudioClips& Get();
    /// Every clip, for checks and tools.
    std::vector<const AudioClip*> All() const;
};
