#pragma once
// Every sound of the game, synthesised once per process (on first use, or in the background from
// start-up) and kept: interface clicks,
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

    /// The clips, made on the first call; waits for them while they are being made in the background.
    static const GameAudioClips& Get();
    /// Starts making the clips on a thread of their own, so that start-up does not wait for them.
    static void MakeInBackground();
    /// True when Get() would answer without waiting for the background thread.
    static bool Ready();
    /// Where the clips are (or will be once made): their addresses, for holding before they are made.
    /// Their sounds may be read only after Get().
    static const GameAudioClips& Storage();
    /// Every clip, for checks and tools.
    std::vector<const AudioClip*> All() const;
};
