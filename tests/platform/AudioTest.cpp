// The sound layer under the game: the synthesiser's clips, WAV files, the null device's
// voices and master volume, audio sources, and the settings-file reader the stand-ins use.

#include <unistd.h>
#include <algorithm>
#include <cmath>
#include <vector>

#include <filesystem>
#include <fstream>

#include "TestSupport.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/ClipSynth.h"
#include "platform/audio/MixLimiter.h"
#include "platform/audio/NullAudioDevice.h"
#include "platform/audio/WavFile.h"
#include "platform/core/Application.h"
#include "platform/services/SettingsFile.h"

namespace {
// Takes the largest absolute sample, so a deep negative swing counts as much as a positive one. An
// empty clip gives 0.
float Peak(const AudioClip& clip) {
    float peak = 0;
    for (float s : clip.Samples) peak = std::max(peak, std::fabs(s));
    return peak;
}
std::string TempPath(const std::string& name) {
    // One name per process: several test runs may share the machine's temporary folder.
    return (std::filesystem::temp_directory_path() /
            ("velmora_audio_" + std::to_string(getpid()) + "_" + name))
        .string();
}

// Gives each test its own null device and keeps a shared pointer to it, so a test can drive sound
// through Audio or AudioSource and then read the recorded plays, voices and volumes straight from
// the device.
class AudioTest : public EngineTest {
protected:
    // The base set-up runs first, so the device installed here is the one in place when the test
    // body starts.
    void SetUp() override {
        EngineTest::SetUp();
        Device = std::make_shared<NullAudioDevice>();
        Audio::SetDevice(Device);
    }
    std::shared_ptr<NullAudioDevice> Device;
};
}  // namespace

TEST_F(AudioTest, SynthScalesToThePeakAndLoopsWrapAround) {
    // Build's second argument sets the loudest sample: the note goes in at volume 1.0 and comes
    // out scaled to a peak of 0.5.
    const AudioClip tone = ClipSynth().Note(69, 0.0f, 0.2f, 1.0f, Wave::Sine).Build("tone", 0.5f);
    EXPECT_NEAR(Peak(tone), 0.5f, 1e-3f);
    EXPECT_NEAR(tone.Length(), 0.2f, 0.001f);
    EXPECT_EQ(tone.Samples.front(), 0.0f);  // faded edges do not click
    EXPECT_NE(tone.Id, 0u);

    // A note running past a loop's end continues at its start.
    const AudioClip loop = ClipSynth().Note(69, 0.9f, 0.3f, 1.0f, Wave::Sine, 0.0f).Build("loop", 0.8f, 1.0f);
    // One second at 44100 samples per second. The note starts at 0.9 s and lasts 0.3 s, so it
    // would end at 1.2 s; the loop keeps its fixed length and the last 0.2 s are folded back to
    // the start.
    ASSERT_EQ(loop.Samples.size(), 44100u);
    float head = 0;
    // The first 4410 samples are 0.1 s, which lies wholly inside the folded part. Without the wrap
    // this stretch would be silent and head would stay 0.
    for (size_t i = 0; i < 4410; ++i) head = std::max(head, std::fabs(loop.Samples[i]));
    EXPECT_GT(head, 0.3f);
    // The same recipe gives the same clip (noise included).
    SynthVoice noise;
    noise.Shape = Wave::Noise;
    // The seed fixes the noise, so two separate builds can be compared sample by sample. Only
    // Samples is compared, because the two clips differ in name.
    noise.Seed = 9;
    EXPECT_EQ(ClipSynth().Add(noise).Build("a").Samples, ClipSynth().Add(noise).Build("b").Samples);
}

TEST_F(AudioTest, WavFilesRoundTripAndBadFilesAreRefused) {
    const AudioClip chime = ClipSynth().Note(76, 0.0f, 0.1f, 1.0f).Build("chime", 0.7f);
    const std::string path = TempPath("chime.wav");
    ASSERT_TRUE(WavFile::Write(chime, path));
    auto back = WavFile::Read(path);
    // The samples are reached through the optional below, so a failed read has to end the test
    // here.
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->SampleRate, 44100);
    ASSERT_EQ(back->Samples.size(), chime.Samples.size());
    // Checks every 97th sample, which spreads the comparison over the clip without thousands of
    // assertions. The tolerance allows for small rounding in the file.
    for (size_t i = 0; i < chime.Samples.size(); i += 97)
        EXPECT_NEAR(back->Samples[i], chime.Samples[i], 1e-4f);

    std::ofstream(TempPath("bad.wav"), std::ios::binary) << "RIFF\x10\0\0\0WAVEjunk";
    std::string error;
    EXPECT_FALSE(WavFile::Read(TempPath("bad.wav"), &error).has_value());
    EXPECT_FALSE(error.empty());
    // The parent folder does not exist, so Write has to report failure by its return value.
    EXPECT_FALSE(WavFile::Write(chime, "/nonexistent-folder/x.wav", &error));
    std::filesystem::remove(path);
    std::filesystem::remove(TempPath("bad.wav"));
}

TEST_F(AudioTest, SourceVolumeReachesPlayingVoicesAndVoicesEnd) {
    const AudioClip clip = ClipSynth().Note(69, 0.0f, 0.5f, 1.0f).Build("half-second");
    auto* source = GameObject::Create("Source")->AddComponent<AudioSource>();
    source->SetVolume(0.5f);
    // The voice's volume is the source volume times the shot's own scale: 0.5 * 0.8 = 0.4.
    source->PlayOneShot(clip, 0.8f);
    ASSERT_EQ(Device->Plays().size(), 1u);
    const int voice = Device->Plays().back().Voice;
    EXPECT_FLOAT_EQ(Device->VoiceVolume(voice), 0.4f);
    source->SetVolume(0.0f);
    EXPECT_FLOAT_EQ(Device->VoiceVolume(voice), 0.0f);
    // The shot's scale has to survive a source volume of 0. Raising the source to 1.0 gives 1.0 *
    // 0.8 = 0.8, which could not be recovered from the voice's current volume of 0.
    source->SetVolume(1.0f);
    EXPECT_FLOAT_EQ(Device->VoiceVolume(voice), 0.8f);
    EXPECT_TRUE(source->IsPlaying());
    // Steps 0.6 s, just past the end of the 0.5 s clip.
    Seconds(0.6f);
    EXPECT_FALSE(source->IsPlaying());

    // A looped clip plays until stopped, and a destroyed source stops its sounds.
    source->Clip = &clip;
    source->Loop = true;
    source->Play();
    // Four times the clip's length, so a source that is still playing must have looped.
    Seconds(2.0f);
    EXPECT_TRUE(source->IsPlaying());
    // The voice number is read before the source is destroyed, because afterwards only the device
    // can be asked about it.
    const int looped = Device->Plays().back().Voice;
    GameObject::DestroyImmediate(source->GetGameObject());
    EXPECT_FALSE(Device->IsPlaying(looped));
}

TEST_F(AudioTest, MasterVolumeCarriesOverToANewDevice) {
    // Uses 0 because it differs from the full volume of 1.0, so a new device that merely started
    // at its own default would fail the check.
    Audio::SetMasterVolume(0.0f);
    auto fresh = std::make_shared<NullAudioDevice>();
    Audio::SetDevice(fresh);
    EXPECT_EQ(fresh->MasterVolume(), 0.0f);
    Audio::SetMasterVolume(3.0f);  // clamped
    EXPECT_EQ(fresh->MasterVolume(), 1.0f);
    Engine::Reset();
    EXPECT_EQ(Audio::MasterVolume(), 1.0f);
}

TEST_F(AudioTest, UrlOpenFailureIsLoggedNotFatal) {
    // With no handler set, opening a URL succeeds and leaves a log line, which is what the test
    // can observe.
    EXPECT_TRUE(Application::OpenURL("https://example.org/a"));
    EXPECT_TRUE(Log::WasCaptured("Open URL: https://example.org/a"));
    // This handler reports failure through its return value and the reason through the second
    // argument; the reason ends up at the end of the log line.
    Application::SetUrlHandler([](const std::string&, std::string* why) {
        *why = "no browser";
        return false;
    });
    EXPECT_FALSE(Application::OpenURL("https://example.org/b"));
    EXPECT_TRUE(Log::WasCaptured("Could not open https://example.org/b: no browser"));
    // Clears the handler so that it does not stay in place for later tests.
    Application::SetUrlHandler(nullptr);
}

TEST_F(AudioTest, SettingsFileValuesOfTheWrongTypeFallBackWithALogLine) {
    const std::string path = TempPath("services.json");
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before Load reads it.
    std::ofstream(path) << R"({"notifications": {"PermissionGranted": "yes", "PermissionAnswerSeconds": 2}})";
    const SettingsFile file = SettingsFile::Load(path);
    ASSERT_TRUE(file.IsLoaded());
    EXPECT_TRUE(file.Bool("notifications", "PermissionGranted", true));
    EXPECT_TRUE(
        Log::WasCaptured(path + ": notifications.PermissionGranted is not true or false; using true"));
    // The JSON integer 2 is accepted as a number, so the fallback of 0.3 is not used.
    EXPECT_EQ(file.Number("notifications", "PermissionAnswerSeconds", 0.3), 2.0);
    EXPECT_EQ(file.Text("notifications", "Missing", "x"), "x");
    EXPECT_TRUE(Log::WasCaptured(path + ": notifications.Missing is missing; using \"x\""));

    // Replaces the file with an unclosed array, which is not valid JSON and so leaves the settings
    // unloaded.
    std::ofstream(path) << "[1, 2";
    EXPECT_FALSE(SettingsFile::Load(path).IsLoaded());
    EXPECT_TRUE(Log::WasCaptured("Settings file " + path + " is not a JSON object; using the defaults"));
    EXPECT_FALSE(SettingsFile::Load(TempPath("absent.json"), true).IsLoaded());
    std::filesystem::remove(path);
}

namespace {
/// `frames` stereo frames of a sine of `amplitude` (in full scales), clamped as a saturating mix would.
std::vector<std::int16_t> Sine(int frames, double amplitude, double hz = 440.0) {
    std::vector<std::int16_t> out;
    for (int f = 0; f < frames; ++f) {
        const double v =
            std::clamp(amplitude * std::sin(2.0 * M_PI * hz * f / 44100.0), -1.0, 32767.0 / 32768.0);
        out.push_back(static_cast<std::int16_t>(std::lround(v * 32768.0)));
        out.push_back(out.back());
    }
    return out;
}
int PeakOf(const std::vector<std::int16_t>& s, size_t from = 0, size_t to = SIZE_MAX) {
    int peak = 0;
    for (size_t i = from; i < std::min(to, s.size()); ++i)
        peak = std::max(peak, std::abs(static_cast<int>(s[i])));
    return peak;
}
}  // namespace

// Quiet sounds come out louder by the make-up gain and untouched otherwise; loud ones are turned
// down below the ceiling, by gain and not by cutting their tops, and the gain comes back after.
TEST(MixLimiterTest, QuietPassesLoudIsTurnedDownNeverCutAndTheGainRecovers) {
    const int ceiling = static_cast<int>(MixLimiter::CEILING * 32768.0f);
    struct Case {
        double Amplitude;
        bool Limited;
    };
    for (const Case c :
         {Case{0.1, false}, Case{0.5, false}, Case{0.6, true}, Case{1.0, true}, Case{2.5, true}}) {
        SCOPED_TRACE(c.Amplitude);
        MixLimiter limiter(44100, 2);
        std::vector<std::int16_t> in = Sine(4410, c.Amplitude);
        std::vector<std::int16_t> out = in;
        // In blocks of the size the mixer hands over.
        for (size_t at = 0; at < out.size(); at += 1024)
            limiter.Process(out.data() + at, std::min<size_t>(1024, out.size() - at));
        EXPECT_LE(PeakOf(out), ceiling);
        if (!c.Limited) {
            for (size_t i = 0; i < in.size(); i += 97)
                EXPECT_NEAR(out[i], in[i] * MixLimiter::MAKEUP_GAIN, 1.0) << i;
            continue;
        }
        EXPECT_GT(PeakOf(out, out.size() / 2), ceiling * 0.8) << "turned down to the ceiling, not below";
        // Gain, not a cut: past the attack only each half-wave's own top touches the ceiling, where a
        // clipper would pin a run of samples there.
        int pinned = 0;
        for (size_t i = out.size() / 2; i < out.size(); i += 2)
            pinned += std::abs(static_cast<int>(out[i])) >= ceiling - 1;
        const int halfWaves = static_cast<int>(2 * 440 * 0.05);
        // (A sum that saturated before the limiter comes in with flat tops of its own.)
        if (c.Amplitude <= 1.0) {
            EXPECT_LE(pinned, 2 * halfWaves);
        }
    }
    // After a loud burst, a quiet passage is back at the full make-up gain within a quarter second.
    MixLimiter limiter(44100, 2);
    std::vector<std::int16_t> loud = Sine(2205, 2.0), quiet = Sine(44100 / 4, 0.1);
    limiter.Process(loud.data(), loud.size());
    EXPECT_LT(limiter.Gain(), MixLimiter::MAKEUP_GAIN * 0.6f);
    limiter.Process(quiet.data(), quiet.size());
    EXPECT_NEAR(limiter.Gain(), MixLimiter::MAKEUP_GAIN, 1e-4);
}
