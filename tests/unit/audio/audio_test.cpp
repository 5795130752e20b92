/*
 * Tests sound from the source components down to the backends, and the reading of a clip's length
 * from a WAV file. The fixture writes short clips to a temporary folder and puts a spy around the
 * headless backend, so what is asked of a source can be checked both as counted starts and as
 * voices still sounding. There, clip time moves on only with the world's frames, so nothing waits
 * on a real clock. The SDL tests do without the fixture: they choose a driver through environment
 * variables, which have to be set before the backend is made.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <map>
#include <thread>
#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/audio.h"

namespace fs = std::filesystem;

namespace {
constexpr double kFrame = 1.0 / 60;

// Low byte first, as WAV files want it whatever the machine's own order: 0x1234 is written as 34
// 12.
void put16(std::ofstream& o, uint16_t v) { o.put(char(v & 0xff)).put(char(v >> 8)); }
void put32(std::ofstream& o, uint32_t v) { put16(o, uint16_t(v & 0xffff)); put16(o, uint16_t(v >> 16)); }

// A mono 16-bit tone of `seconds`; `extra_chunk` puts an odd-sized chunk before the data, as
// editors that write metadata do.
void write_wav(const fs::path& path, double seconds, int rate = 8000, bool extra_chunk = false) {
  uint32_t samples = static_cast<uint32_t>(seconds * rate);
  uint32_t data = samples * 2;
  std::ofstream o(path, std::ios::binary);
  o.write("RIFF", 4);
  // The RIFF size leaves out the first eight bytes of the file. For 0.25 s at 8000 Hz there are
  // 2000 samples, so 4000 bytes of data and a size of 4036. The extra chunk adds its 8-byte header
  // and 6 bytes of body.
  put32(o, 36 + data + (extra_chunk ? 8 + 6 : 0));
  o.write("WAVE", 4);
  o.write("fmt ", 4);
  put32(o, 16);
  put16(o, 1);         // PCM
  put16(o, 1);         // mono
  put32(o, rate);
  put32(o, rate * 2);  // byte rate
  put16(o, 2);         // block align
  put16(o, 16);        // bits
  if (extra_chunk) {
    o.write("LIST", 4);
    // The size given is the odd 5, without the pad byte. A reader has to skip to the next even
    // position, or it misses the "data" that follows.
    put32(o, 5);
    o.write("abcde\0", 6);  // 5 bytes and the pad byte
  }
  o.write("data", 4);
  put32(o, data);
  // A square wave that changes sign every 8 samples, 500 Hz at the default rate. No sample is
  // zero, so it cannot be taken for silence.
  for (uint32_t i = 0; i < samples; ++i) put16(o, uint16_t(int16_t((i / 8) % 2 ? 12000 : -12000)));
}

// A content folder of its own: "beep" 0.25 s, "tune" 0.5 s, "broken" not a sound.
struct Content {
  fs::path dir;
  Content() {
    dir = fs::temp_directory_path() / ("sc_audio_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir / "audio");
    write_wav(dir / "audio/beep.wav", 0.25);
    write_wav(dir / "audio/tune.wav", 0.5);
    // Has the name and place of a clip but no RIFF header, so it is found and then fails to load,
    // unlike a clip that does not exist.
    std::ofstream(dir / "audio/broken.wav") << "not a sound at all";
  }
  ~Content() { fs::remove_all(dir); }
};

// Passes everything to the headless backend and remembers what it handed out and was told.
struct Spy : sc::AudioBackend {
  std::unique_ptr<sc::AudioBackend> inner = sc::make_headless_audio();
  std::vector<sc::VoiceId> voices;
  std::map<sc::VoiceId, float> volumes;
  double load(const std::string& c, const std::string& p) override { return inner->load(c, p); }
  // An id of zero means that nothing started. It stays out of `voices`, so live() asks about real
  // voices only.
  sc::VoiceId play(const std::string& c, float v, bool l) override {
    sc::VoiceId id = inner->play(c, v, l);
    if (id) voices.push_back(id);
    volumes[id] = v;
    return id;
  }
  void stop(sc::VoiceId v) override { inner->stop(v); }
  bool playing(sc::VoiceId v) const override { return inner->playing(v); }
  // Noted in the map, which is where the tests read it, and not handed on to the inner backend.
  void set_volume(sc::VoiceId v, float x) override { volumes[v] = x; }
  void set_voice_paused(sc::VoiceId v, bool p) override { inner->set_voice_paused(v, p); }
  void set_master_volume(float v) override { inner->set_master_volume(v); }
  void set_paused(bool p) override { inner->set_paused(p); }
  void advance(double s) override { inner->advance(s); }
  // Voices stay in the list after they end, so each one is asked anew whether it still plays.
  int live() const {
    int n = 0;
    for (auto v : voices) n += inner->playing(v);
    return n;
  }
};

struct AudioTest : ::testing::Test {
  // Members are destroyed in reverse order: the audio system goes first and the folder with its
  // clips last.
  Content content;
  sc::World world{sc::WorldConfig{}};
  Spy* spy = nullptr;
  std::unique_ptr<sc::AudioSystem> audio;
  AudioTest() {
    auto b = std::make_unique<Spy>();
    // Taken before the move, which gives the backend to the audio system. The pointer is good for
    // as long as `audio` lives.
    spy = b.get();
    audio = std::make_unique<sc::AudioSystem>(std::move(b), content.dir.string());
  }
  sc::AudioSource* source(const std::string& clip, bool loop = false) {
    auto* s = world.create_object("speaker")->add_component<sc::AudioSource>();
    s->clip = clip;
    s->loop = loop;
    return s;
  }
  void run(double seconds) {
    // The half rounds to the nearest whole number of frames, so a quotient a hair under 6 for 0.1
    // s does not drop to 5. The 0.25 s of "beep" are 15 frames.
    for (int i = 0, n = static_cast<int>(seconds / kFrame + 0.5); i < n; ++i) world.frame(kFrame);
  }
};

TEST_F(AudioTest, CountsPlaysAndOneShotsUntilCleared) {
  auto* s = source("beep");
  s->play();
  s->play();  // a restart is a new start
  s->play_one_shot("beep");
  s->play_one_shot("tune", 0.5f);
  EXPECT_EQ(audio->start_count("beep"), 3);
  EXPECT_EQ(audio->start_count("tune"), 1);
  EXPECT_EQ(audio->started(), (std::vector<std::string>{"beep", "beep", "beep", "tune"}));
  EXPECT_EQ(spy->volumes[spy->voices.back()], 0.5f);
  // Four starts, of which the first was cut off by the second play().
  EXPECT_EQ(spy->live(), 3) << "the restart replaces the first play, the one-shots mix over it";
  audio->clear_counts();
  EXPECT_EQ(audio->start_count("beep"), 0);
  EXPECT_TRUE(audio->started().empty());

  // A long session keeps counting every start but holds only the latest ones.
  for (int i = 0; i < 3000; ++i) s->play_one_shot(i % 2 ? "beep" : "tune");
  // Odd turns start "beep" and even ones "tune", 1500 each. The last turn, 2999, is odd, so "beep"
  // ends the history.
  EXPECT_EQ(audio->start_count("beep"), 1500);
  // A range and not an exact size, which leaves the system free to drop old starts in blocks.
  EXPECT_GE(audio->started().size(), sc::AudioSystem::kStartHistory);
  EXPECT_LE(audio->started().size(), 2 * sc::AudioSystem::kStartHistory);
  EXPECT_EQ(audio->started().back(), "beep");
}

// A clip ends after its length of real time, whatever the time scale; a looping one goes on.
TEST_F(AudioTest, PlayingFollowsClipLengthInRealTime) {
  // The clip lasts 0.25 s, so 0.2 s falls short of its end and 0.3 s goes past it. A scale of 0
  // must not hold it, and a scale of 4 must not end it early, though 0.2 s would then count as 0.8
  // s.
  struct Case {
    bool loop;
    float time_scale;
    double after;
    bool playing;
  } cases[] = {{false, 1, 0.2, true}, {false, 1, 0.3, false}, {false, 0, 0.3, false},
               {false, 4, 0.2, true}, {true, 1, 2.0, true},   {true, 0, 2.0, true}};
  for (auto c : cases) {
    auto* s = source("beep", c.loop);
    world.set_time_scale(c.time_scale);
    s->play();
    EXPECT_TRUE(s->is_playing());
    run(c.after);
    EXPECT_EQ(s->is_playing(), c.playing) << "loop " << c.loop << " scale " << c.time_scale << " after " << c.after;
    s->stop();
    EXPECT_FALSE(s->is_playing());
  }
}

TEST_F(AudioTest, OneShotIgnoresLoopAndDoesNotCountAsPlaying) {
  auto* s = source("tune", true);
  // The source loops and has "tune" as its clip, but the one-shot takes neither from it: "beep"
  // sounds once and is over within the 0.3 s below.
  s->play_one_shot("beep");
  EXPECT_FALSE(s->is_playing());
  EXPECT_EQ(spy->live(), 1);
  run(0.3);
  EXPECT_EQ(spy->live(), 0);
}

TEST_F(AudioTest, StoppedSourceSilencesItsOneShotsToo) {
  auto* s = source("tune", true);
  s->play();
  s->play_one_shot("beep");
  // No frame has run since the start, so neither sound can have ended by itself.
  s->stop();
  EXPECT_EQ(spy->live(), 0);
}

TEST_F(AudioTest, DisabledOrHiddenSourcePlaysNothing) {
  auto* off = source("beep");
  off->set_enabled(false);
  off->play();
  off->play_one_shot("beep");
  // The second source is itself enabled; it is the parent that is switched off, so the state of
  // the whole branch has to count.
  auto* hidden_parent = world.create_object("parent");
  auto* hidden = world.create_object("child", hidden_parent)->add_component<sc::AudioSource>();
  hidden->clip = "beep";
  hidden_parent->set_active(false);
  hidden->play();
  EXPECT_FALSE(off->is_playing());
  EXPECT_FALSE(hidden->is_playing());
  EXPECT_EQ(audio->start_count("beep"), 0);
}

TEST_F(AudioTest, DisablingHidingOrDestroyingStopsWhatPlays) {
  auto* a = source("tune", true);
  auto* b = source("tune", true);
  auto* c = source("tune", true);
  for (auto* s : {a, b, c}) {
    s->play();
    s->play_one_shot("beep");
  }
  // Three sources with a looping clip and a one-shot each. Every step below must silence exactly
  // one source, so the count falls by two each time.
  ASSERT_EQ(spy->live(), 6);
  a->set_enabled(false);
  EXPECT_EQ(spy->live(), 4);
  b->object()->set_active(false);
  EXPECT_EQ(spy->live(), 2);
  world.destroy(c->object());
  // Disabling and hiding silence a source at once, while a destroyed object is given a frame to
  // go.
  world.frame(kFrame);
  EXPECT_EQ(spy->live(), 0);
}

TEST_F(AudioTest, MissingOrUnreadableClipPlaysNothingAndIsToldOnce) {
  for (std::string clip : {"nowhere", "broken"}) {
    auto* s = source(clip);
    ::testing::internal::CaptureStderr();
    s->play();
    s->play_one_shot(clip);
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(s->is_playing()) << clip;
    EXPECT_EQ(audio->start_count(clip), 0) << clip;
    EXPECT_NE(err.find(clip), std::string::npos) << err;
    // The first and the last "warning" at the same place means there is no second one. Two failed
    // searches would be equal too, so the line above first makes sure that a message naming the
    // clip was written.
    EXPECT_EQ(err.find("warning"), err.rfind("warning")) << "told once: " << err;
  }
  EXPECT_NE(audio->find_clip("beep"), "");
  EXPECT_EQ(audio->find_clip("nowhere"), "");
}

TEST_F(AudioTest, PlayOnAwakeStartsAtTheFirstEnableOnly) {
  auto* obj = world.create_object("jukebox");
  // Switched off before the source is added, so that its fields are filled in before it is enabled
  // for the first time.
  obj->set_active(false);
  auto* s = obj->add_component<sc::AudioSource>();
  s->clip = "tune";
  s->loop = true;
  s->play_on_awake = true;
  EXPECT_EQ(audio->start_count("tune"), 0);
  obj->set_active(true);
  EXPECT_TRUE(s->is_playing());
  s->set_enabled(false);
  // Disabling stopped the tune, and this second enable must not bring it back: the count below
  // stays at 1.
  s->set_enabled(true);
  EXPECT_FALSE(s->is_playing());
  EXPECT_EQ(audio->start_count("tune"), 1);
}

TEST_F(AudioTest, PauseHoldsTheClipWhereItIs) {
  auto* s = source("beep");
  s->play();
  // Plays 0.1 s of the 0.25 s. Each of the two pauses lasts a full second, far more than the 0.15
  // s left, so the clip would be over if either let it run. The last 0.2 s then finish it.
  run(0.1);
  audio->set_paused(true);  // the window lost focus
  run(1.0);
  audio->set_paused(false);
  EXPECT_TRUE(s->is_playing());
  // Pausing the source makes is_playing() false, while after the pause of the whole system it was
  // still true.
  s->pause();
  EXPECT_FALSE(s->is_playing());
  run(1.0);
  s->unpause();
  EXPECT_TRUE(s->is_playing());
  run(0.2);
  EXPECT_FALSE(s->is_playing());
}

TEST_F(AudioTest, VolumeChangeReachesThePlayingClip) {
  auto* s = source("tune", true);
  s->volume = 0.8f;
  s->play();
  EXPECT_FLOAT_EQ(spy->volumes[spy->voices[0]], 0.8f);
  s->volume = 0.25f;
  // `volume` is a plain field, so a change made during play reaches the backend with the next
  // frame.
  world.frame(kFrame);
  EXPECT_FLOAT_EQ(spy->volumes[spy->voices[0]], 0.25f);
}

TEST_F(AudioTest, SceneDataReadsTheSourceFields) {
  const sc::TypeInfo* t = sc::TypeRegistry::find("AudioSource");
  ASSERT_NE(t, nullptr);
  for (const char* f : {"clip", "volume", "loop", "play_on_awake", "spatial_blend"})
    EXPECT_NE(t->find_field(f), nullptr) << f;
  auto* s = source("beep");
  // Called by name with a packed argument. The source's own clip is "beep", so a start of "tune"
  // shows that the argument arrived.
  t->find_method("play_one_shot")->call(*s, sc::Arg::of(std::string("tune")));
  EXPECT_EQ(audio->start_count("tune"), 1);
}

TEST(ClipLength, ReadFromTheFileHeader) {
  fs::path dir = fs::temp_directory_path() / ("sc_cliplen_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  write_wav(dir / "plain.wav", 0.5, 8000);
  // 1.25 s at 22050 Hz would be 27562.5 samples, cut to 27562. The length is therefore about
  // 0.00002 s short, and the check below allows more than the one for the plain file, whose 4000
  // samples come out even.
  write_wav(dir / "meta.wav", 1.25, 22050, true);
  // Begins like a WAV file but has no format or data chunk, so the length must come back negative,
  // as it does for a file that is not there.
  std::ofstream(dir / "junk.wav") << "RIFF....WAVEjunk";
  EXPECT_NEAR(sc::clip_file_length((dir / "plain.wav").string()), 0.5, 1e-6);
  EXPECT_NEAR(sc::clip_file_length((dir / "meta.wav").string()), 1.25, 1e-4);
  EXPECT_LT(sc::clip_file_length((dir / "junk.wav").string()), 0);
  EXPECT_LT(sc::clip_file_length((dir / "absent.wav").string()), 0);
  fs::remove_all(dir);
}

// The desktop backend on SDL's disk driver: it opens, mixes the clip into the file and stops.
TEST(SdlAudio, PlaysOnTheDiskDriver) {
  Content content;
  fs::path out = content.dir / "out.raw";
  // The disk driver writes the mixed sound to the named file in place of a device. Both variables
  // are read when the backend opens, so they come first.
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
  {
    // The inner scope ends the audio system, and with it the device, before the output file is
    // read.
    sc::World world{sc::WorldConfig{}};
    auto backend = sc::make_sdl_audio();
    ASSERT_NE(backend, nullptr);
    sc::AudioSystem audio(std::move(backend), content.dir.string());
    auto* s = world.create_object("speaker")->add_component<sc::AudioSource>();
    s->clip = "tune";
    s->loop = true;
    s->play();
    s->play_one_shot("beep", 0.5f);
    EXPECT_TRUE(s->is_playing());
    EXPECT_EQ(audio.start_count("tune"), 1);
    audio.set_master_volume(0.5f);
    // SDL mixes on a thread of its own in real time, so here the test really has to wait for some
    // sound to be written.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    EXPECT_TRUE(s->is_playing()) << "a looping clip goes on";
    s->stop();
    EXPECT_FALSE(s->is_playing());
  }
  // Cleared again so that later tests in this process do not open the disk driver.
  unsetenv("SDL_DISKAUDIOFILE");
  unsetenv("SDL_AUDIODRIVER");
  // Something other than silence reached the device.
  std::ifstream in(out, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
  ASSERT_FALSE(bytes.empty());
  EXPECT_TRUE(std::any_of(bytes.begin(), bytes.end(), [](char c) { return c != 0; }));
}

TEST(SdlAudio, FallsBackToSilenceWithoutADevice) {
  Content content;
  // Needed only while the backend opens, and removed before the first check that could leave the
  // test early.
  setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
  auto backend = sc::make_sdl_audio();
  unsetenv("SDL_AUDIODRIVER");
  ASSERT_NE(backend, nullptr);
  // Loading comes first, since play() knows the clip by the name given here. The result is the
  // clip's length, or a negative number for a file that cannot be read, and this holds without a
  // device too.
  ASSERT_GE(backend->load("beep", (content.dir / "audio/beep.wav").string()), 0);
  sc::VoiceId v = backend->play("beep", 1, false);
  EXPECT_NE(v, 0u);
  EXPECT_TRUE(backend->playing(v));
  backend->stop(v);
  EXPECT_FALSE(backend->playing(v));
  EXPECT_LT(backend->load("broken", (content.dir / "audio/broken.wav").string()), 0);
}
}  // namespace
