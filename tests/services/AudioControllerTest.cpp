// The game's sounds: every clip made and fit to play, the four sources, the click, random
// pitch, mute and unmute through the settings, the music fade, and the real SDL_mixer device
// on SDL's "disk" driver: a click is heard in the file, a muted click is silence.

#include <unistd.h>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "GameTestSupport.h"
#include "economy/SettingsController.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/NullAudioDevice.h"
#include "platform/sdl/SdlMixerAudioDevice.h"
#include "services/AudioController.h"
#include "services/GameAudioClips.h"

namespace {
class AudioControllerTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        Device = std::make_shared<NullAudioDevice>();
        Audio::SetDevice(Device);
        auto* registry = Registry();
        AudioCtl = registry->AudioController;
        Settings = registry->SettingsController;
        Frames(1);  // the registry's first frame: settings load, music starts
    }
    const NullAudioDevice::PlayRecord& Last() const { return Device->Plays().back(); }
    std::shared_ptr<NullAudioDevice> Device;
    AudioController* AudioCtl = nullptr;
    SettingsController* Settings = nullptr;
};
}  // namespace

TEST(GameAudioClips, EveryClipIsMadeShortAndNotHarsh) {
    const GameAudioClips& clips = GameAudioClips::Get();
    EXPECT_EQ(&clips, &GameAudioClips::Get());  // made once
    for (const AudioClip* clip : clips.All()) {
        SCOPED_TRACE(clip->Name);
        ASSERT_FALSE(clip->Samples.empty());
        float peak = 0;
        double energy = 0;
        for (float s : clip->Samples) {
            ASSERT_TRUE(std::isfinite(s));
            peak = std::max(peak, std::fabs(s));
            energy += static_cast<double>(s) * s;
        }
        EXPECT_LE(peak, 0.8f);
        EXPECT_GT(std::sqrt(energy / static_cast<double>(clip->Samples.size())), 0.01);
        if (clip != &clips.Music) {
            EXPECT_LT(clip->Length(), 1.2f);
        }
    }
    EXPECT_GT(clips.Music.Length(), 10.0f);
    EXPECT_LT(clips.ButtonClick.Length(), 0.1f);
}

TEST_F(AudioControllerTest, FourSourcesAndEveryNamedClip) {
    for (AudioSource* s : {AudioCtl->UIAudioSource, AudioCtl->GameplayAudioSource, AudioCtl->MusicAudioSource,
                           AudioCtl->BladeAudioSource})
        ASSERT_NE(s, nullptr);
    for (const AudioClip* c :
         {AudioCtl->AudioButtonClick, AudioCtl->AudioMusic, AudioCtl->AudioRopeButtonClick,
          AudioCtl->AudioRopeSolve, AudioCtl->AudioWin, AudioCtl->AudioArrowShoot, AudioCtl->AudioArrowHit,
          AudioCtl->AudioWarriorHit, AudioCtl->AudioBladeRotate, AudioCtl->AudioWizardSpell,
          AudioCtl->AudioBladeHit, AudioCtl->AudioUnlock, AudioCtl->AudioBoxOpen, AudioCtl->AudioBonus})
        ASSERT_NE(c, nullptr);
    // The music loops from the registry's first frame, under the other sources.
    ASSERT_FALSE(Device->Plays().empty());
    EXPECT_EQ(Device->Plays().front().Clip, "Music");
    EXPECT_TRUE(Device->Plays().front().Loop);
    EXPECT_TRUE(AudioCtl->MusicAudioSource->IsPlaying());
    EXPECT_FLOAT_EQ(Device->Plays().front().Volume, AudioController::MUSIC_VOLUME);
}

TEST_F(AudioControllerTest, ClickPitchAndVolumeRules) {
    AudioCtl->PlayAudioClick();
    EXPECT_EQ(Last().Clip, "ButtonClick");
    EXPECT_FLOAT_EQ(Last().Volume, 1.0f);
    EXPECT_FLOAT_EQ(Last().Pitch, 1.0f);

    float low = 2, high = 0;
    for (int i = 0; i < 200; ++i) {
        AudioCtl->PlayAudioRandomPitch(AudioCtl->AudioArrowShoot);
        low = std::min(low, Last().Pitch);
        high = std::max(high, Last().Pitch);
    }
    EXPECT_GE(low, AudioController::ButtonMinPitch);
    EXPECT_LE(high, AudioController::ButtonMaxPitch);
    EXPECT_GT(high - low, 0.1f);
    // PlayAudio puts the gameplay pitch back to 1 and plays at the level given.
    AudioCtl->PlayAudio(AudioCtl->AudioButtonClick, 0.5f);
    EXPECT_FLOAT_EQ(Last().Pitch, 1.0f);
    EXPECT_FLOAT_EQ(Last().Volume, 0.5f * AudioController::GAMEPLAY_VOLUME);
    AudioCtl->PlayAudio(nullptr, 1.0f);  // a missing clip is no sound, not a crash

    // A big fight does not start the same clip more often than the repeat gap allows.
    const auto before = Device->PlayCount();
    for (int i = 0; i < 30; ++i) AudioCtl->PlayBattleSound(AudioCtl->AudioWarriorHit);
    EXPECT_EQ(Device->PlayCount() - before, 1);
    Seconds(AudioController::BATTLE_REPEAT_GAP + 0.02f);
    AudioCtl->PlayBattleSound(AudioCtl->AudioWarriorHit);
    EXPECT_EQ(Device->PlayCount() - before, 2);
}

TEST_F(AudioControllerTest, ToggleSoundTwiceRestoresTheVolumeAndStoresEachTime) {
    EXPECT_EQ(Device->MasterVolume(), 1.0f);
    Settings->MuteSound();
    EXPECT_EQ(Device->MasterVolume(), 0.0f);
    EXPECT_EQ(::Settings::FromJson(*Store->Get("settings"))->IsSoundMuted, true);
    AudioCtl->PlayAudioClick();
    EXPECT_EQ(Last().Master, 0.0f);
    Settings->MuteSound();
    EXPECT_EQ(Device->MasterVolume(), 1.0f);
    EXPECT_EQ(::Settings::FromJson(*Store->Get("settings"))->IsSoundMuted, false);
    AudioCtl->MuteSound(true);
    EXPECT_EQ(Audio::MasterVolume(), 0.0f);
    AudioCtl->MuteSound(false);
    EXPECT_EQ(Audio::MasterVolume(), 1.0f);
}

TEST_F(AudioControllerTest, StoredMuteSilencesFromTheStart) {
    GameObject::DestroyImmediate(ControllerManager::Instance->GetGameObject());
    Store->Set("settings", R"({"IsSoundMuted":true,"IsVibrateMuted":false})");
    Store->Set("settings_hash", "null");
    auto device = std::make_shared<NullAudioDevice>();
    Audio::SetDevice(device);
    GameScenes::BuildRegistry({});
    Frames(1);
    EXPECT_EQ(device->MasterVolume(), 0.0f);
}

TEST_F(AudioControllerTest, MusicFadesOutOverASecondAndComesBack) {
    AudioCtl->StopMusic();
    Seconds(0.5f);
    const float half = AudioCtl->MusicAudioSource->Volume();
    // Out-quadratic: three quarters of the way down at half time.
    EXPECT_NEAR(half, AudioController::MUSIC_VOLUME * 0.25f, 0.02f);
    Seconds(0.6f);
    EXPECT_EQ(AudioCtl->MusicAudioSource->Volume(), 0.0f);
    AudioCtl->StopGameplayAudio();
    EXPECT_EQ(AudioCtl->GameplayAudioSource->Volume(), 0.0f);
    AudioCtl->PlayMusic();
    EXPECT_FLOAT_EQ(AudioCtl->MusicAudioSource->Volume(), AudioController::MUSIC_VOLUME);
}

namespace {
/// Sets an environment variable for one scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : _name(name) {
        if (const char* old = std::getenv(name)) _old = old;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (_old.empty())
            unsetenv(_name);
        else
            setenv(_name, _old.c_str(), 1);
    }

private:
    const char* _name;
    std::string _old;
};

/// The largest sample SDL's disk driver wrote from byte `from` on (16-bit samples).
int LoudestFrom(const std::string& path, std::uintmax_t from) {
    std::ifstream file(path, std::ios::binary);
    file.seekg(static_cast<std::streamoff>(from));
    int loudest = 0;
    std::int16_t s = 0;
    while (file.read(reinterpret_cast<char*>(&s), sizeof s))
        loudest = std::max(loudest, std::abs(static_cast<int>(s)));
    return loudest;
}
std::uintmax_t SizeOf(const std::string& path) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    return ec ? 0 : size;
}
void Listen() {
    // The disk driver writes in real time; a click is 50 ms.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
}
}  // namespace

TEST(SdlMixerAudioDevice, ClickIsHeardOnTheDiskDriverAndMuteIsSilence) {
    const std::string file =
        (std::filesystem::temp_directory_path() / ("velmora_disk_audio_" + std::to_string(getpid()) + ".raw"))
            .string();
    std::filesystem::remove(file);
    ScopedEnv driver("SDL_AUDIODRIVER", "disk");
    ScopedEnv output("SDL_DISKAUDIOFILE", file);
    std::string error;
    auto device = SdlMixerAudioDevice::Open(&error);
    ASSERT_TRUE(device) << error;
    EXPECT_EQ(device->Name(), "SDL_mixer on disk");
    const AudioClip& click = GameAudioClips::Get().ButtonClick;

    Listen();
    EXPECT_EQ(LoudestFrom(file, 0), 0);  // nothing played yet: silence
    std::uintmax_t mark = SizeOf(file);
    ASSERT_GT(device->Play(click, 1.0f, 1.0f, false), 0);
    Listen();
    EXPECT_GT(LoudestFrom(file, mark), 10000);  // the click peaks at 0.6 of full scale

    device->SetMasterVolume(0.0f);
    mark = SizeOf(file);
    device->Play(click, 1.0f, 1.0f, false);
    Listen();
    EXPECT_GT(SizeOf(file), mark + 4 * 4410);  // time went by ...
    EXPECT_EQ(LoudestFrom(file, mark), 0);     // ... in silence

    device->SetMasterVolume(1.0f);
    mark = SizeOf(file);
    device->Play(click, 1.0f, 1.3f, false);  // pitched up: a resampled copy
    Listen();
    EXPECT_GT(LoudestFrom(file, mark), 10000);
    device.reset();
    std::filesystem::remove(file);
}

TEST(SdlMixerAudioDevice, ConvertedSoundsStayWithinTheBudgetAndWhatIsPlayingIsNeverCut) {
    const std::string file = (std::filesystem::temp_directory_path() /
                              ("velmora_disk_budget_" + std::to_string(getpid()) + ".raw"))
                                 .string();
    ScopedEnv driver("SDL_AUDIODRIVER", "disk");
    ScopedEnv output("SDL_DISKAUDIOFILE", file);
    std::string error;
    auto device = SdlMixerAudioDevice::Open(&error);
    ASSERT_TRUE(device) << error;
    const AudioClip& music = GameAudioClips::Get().Music;
    const std::size_t full = music.Samples.size() * 2 * sizeof(std::int16_t);  // at pitch 1, stereo
    ASSERT_GT(full, SdlMixerAudioDevice::CACHE_BYTES / 3) << "the music should weigh in the budget";

    const int loop = device->Play(music, 1.0f, 1.0f, true);
    ASSERT_GT(loop, 0);
    std::size_t made = full;
    for (const float pitch : {1.5f, 2.0f, 2.5f, 3.0f, 3.5f, 4.0f}) {
        const int voice = device->Play(music, 1.0f, pitch, false);
        ASSERT_GT(voice, 0);
        device->Stop(voice);
        made += static_cast<std::size_t>(static_cast<float>(full) / pitch);
        EXPECT_LE(device->CachedBytes(), SdlMixerAudioDevice::CACHE_BYTES) << "after pitch " << pitch;
    }
    EXPECT_GT(made, SdlMixerAudioDevice::CACHE_BYTES * 3 / 2);  // without the budget all of it stays
    EXPECT_GE(device->CachedBytes(), full);                     // the loop being heard is kept ...
    EXPECT_TRUE(device->IsPlaying(loop));                       // ... and goes on playing

    const int again = device->Play(music, 1.0f, 1.5f, false);  // converted again after it went
    EXPECT_GT(again, 0);
    EXPECT_TRUE(device->IsPlaying(again));
    device.reset();
    std::filesystem::remove(file);
}

TEST(SdlMixerAudioDevice, ADeviceThatCannotOpenSaysWhy) {
    ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
    std::string error;
    EXPECT_EQ(SdlMixerAudioDevice::Open(&error), nullptr);
    EXPECT_FALSE(error.empty());
}
