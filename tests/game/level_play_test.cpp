// zandrel-tool level play end to end: a level of the test's own on a data
// root of the test's own packs, its trace, its repeatability, its errors.
#include <cmath>
#include <cstring>
#include <filesystem>
#include <sstream>

#include "audio/audio_fixtures.h"
#include "game/level_fixture.h"
#include "game/trace.h"
#include "resources/properties_writer.h"
#include "tools/tool_runner.h"

#ifdef ZANDREL_TOOL_PATH

namespace {

// Runs the command-line tool as a separate process on a small level and judges it by its exit
// code, output text, trace, screenshots and sound file. The fixture writes the tuning properties,
// this level and a key script before each test; a test may overwrite the level or script and then
// start the tool with its own extra arguments. Traces are read back as text, either row by row
// against the game clock or whole against a second run. The last tests need no tool: they call the
// trace writer directly to check its number format and its rows.
SLevelFile PlayLevel() {
  SLevelFile f = EmptyLevel();
  f.maxBombs = 2;
  f.bombKindOn[0] = 1;
  for (int col = 0; col < LEVEL_COLS; ++col) f.Cell(LAYER_PLATFORMS, col, 14) = 1;
  f.Cell(LAYER_STARTS, 2, 13) = KIND_HERO;
  f.Cell(LAYER_STARTS, 7, 13) = KIND_MONSTER_PASSIVE_1;
  f.Cell(LAYER_PATROL, 7, 13) = 4;
  f.Cell(LAYER_STARTS, 12, 5) = KIND_MONSTER_FLY_1;
  f.Cell(LAYER_STARTS, 15, 13) = KIND_MONSTER_ACTIVE_1;
  f.Cell(LAYER_BOMB_SPOTS, 10, 13) = 1;
  f.Cell(LAYER_BOMB_SPOTS, 17, 13) = 1;
  f.Cell(LAYER_ITEMS, 5, 13) = 9;
  return f;
}

class LevelPlay : public LevelDataTest {
protected:
  void SetUp() override {
    LevelDataTest::SetUp();
    CPropertiesWriter props;
    for (const auto& [name, value] : STuning().values) props.AddInt(name, value);
    props.AddInt("HERO_RUN_VX", 150);
    props.AddInt("HERO_JUMP_VY", 300);
    props.AddInt("HERO_JUMP_TIME", 300);
    props.AddInt("MP1_RUN_VX", 60);
    props.AddInt("MA1_RUN_VX", 60);
    props.AddInt("MF1_FLY_V", 80);
    props.AddInt("BOSS_02_LIVES", 5);
    props.AddInt("BOSS_02_SPEED", 100);
    ASSERT_TRUE(props.WriteFile("FX\\PROPERTIES\\all.qxprps10"));
    WriteWholeFile(levelPath, WriteLevelFile(PlayLevel()));
    // The first four events fall within the intro, before there is a hero to answer them. The
    // later ones make it run right and press space on the way.
    WriteWholeFile(scriptPath,
                   "100 key right down\n900 key right up\n1000 key up down\n1300 key up up\n"
                   "4200 key right down\n4600 key space down\n4650 key space up\n5200 key right up\n");
  }
  // Puts the level and data root first and the test's options after them, and returns the exit
  // code with both output streams.
  SRunResult Play(std::vector<std::string> extra) {
    std::vector<std::string> args = {"level", "play", "--data", root.Path(), levelPath};
    args.insert(args.end(), extra.begin(), extra.end());
    return RunProgram(ZANDREL_TOOL_PATH, args);
  }
  // Counts newline characters, so a last line without one is not counted.
  static int Lines(const std::string& text) {
    int n = 0;
    for (char c : text) n += c == '\n';
    return n;
  }
  // Must stay declared before the two paths: members are initialised in order of declaration, and
  // both paths call out.File.
  CTempDir out{"zandrel-play"};
  std::string levelPath = out.File("level007.qxlscr10");
  std::string scriptPath = out.File("script.txt");
};

TEST_F(LevelPlay, PlaysTheLevelAndTracesEveryActorEveryFrame) {
  const std::string trace = out.File("trace.csv");
  SRunResult r = Play({"--ms", "6000", "--script", scriptPath, "--trace", trace});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.err, "");
  // playState 2 means the level was still being played when --ms ran out. Other tests see 3 for a
  // win and 5 for a pause.
  EXPECT_EQ(r.out, "playState=2 score=0 lives=10\n");
  const std::string csv = ReadWholeFile(trace);
  std::istringstream in(csv);
  std::string line;
  // Takes the header off, so that the loop below parses only actor rows.
  std::getline(in, line);
  EXPECT_EQ(line, "ms,slot,kind,x,y,vx,vy,state");
  int rows = 0, heroRows = 0, lastMs = -1;
  while (std::getline(in, line)) {
    ++rows;
    int ms, slot, kind;
    ASSERT_EQ(std::sscanf(line.c_str(), "%d,%d,%d,", &ms, &slot, &kind), 3) << line;
    // Actors traced in the same frame share one ms, so times may repeat but not go back.
    EXPECT_GE(ms, lastMs);
    EXPECT_GT(ms, LEVEL_INTRO_MS);  // no actor exists during the intro
    EXPECT_LE(ms, 6000);
    lastMs = ms;
    if (kind == KIND_HERO) {
      ++heroRows;
      EXPECT_EQ(slot, 0) << line;
    }
  }
  // One frame is 2 ms of the virtual clock: a thousand frames after the intro.
  EXPECT_GT(heroRows, 900);
  EXPECT_LE(heroRows, 1100);
  // The hero and the level's three monsters each have a row in every frame, hence at least four
  // rows for each hero row.
  EXPECT_GE(rows, 4 * heroRows);
}

TEST_F(LevelPlay, ASeededRunRepeatsByteForByte) {
  std::string traces[3];
  for (int i = 0; i < 3; ++i) {
    traces[i] = out.File("t" + std::to_string(i) + ".csv");
    std::vector<std::string> args = {"--ms", "9000", "--script", scriptPath, "--trace", traces[i]};
    // The first two runs are given the seed 5 and the third none, so the third shows the default.
    if (i < 2) args.insert(args.end(), {"--seed", "5"});
    SRunResult r = Play(args);
    ASSERT_EQ(r.code, 0) << r.err;
  }
  const std::string a = ReadWholeFile(traces[0]);
  // Guards the comparison that follows: two empty traces would also be equal.
  EXPECT_GT(Lines(a), 1000);
  EXPECT_EQ(a, ReadWholeFile(traces[1]));
  // The default seed is 1, and the seed changes the run.
  const std::string seed1 = out.File("seed1.csv");
  ASSERT_EQ(Play({"--ms", "9000", "--script", scriptPath, "--trace", seed1, "--seed", "1"}).code, 0);
  EXPECT_EQ(ReadWholeFile(traces[2]), ReadWholeFile(seed1));
}

// The script's times, the captures, --ms and the trace's ms are one clock,
// the level's game clock: a key pressed at script time T is first seen by
// the first frame whose ms is T or later, and --ms T plays no frame past T.
TEST_F(LevelPlay, ScriptTimesAndTraceTimesAreTheSameClock) {
  // Times on and between frames, once the hero has come out of its start
  // pose (which takes a few frames to answer a key).
  struct SCase {
    // Frames come on even ms. A press at 6000 falls on a frame, while one at 6501 falls between
    // two and is first seen at 6502; release and limit are tried both ways too.
    uint32_t press, release, limit;
  } cases[] = {{6000, 6600, 7000}, {6501, 6999, 7301}};
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.press);
    // The line starting with # also shows that a script may hold comments.
    WriteWholeFile(scriptPath, "# right, held\n" + std::to_string(c.press) + " key right down\n" +
                                   std::to_string(c.release) + " key right up\n");
    const std::string trace = out.File("clock.csv");
    SRunResult r = Play({"--ms", std::to_string(c.limit), "--script", scriptPath, "--trace", trace});
    ASSERT_EQ(r.code, 0) << r.err;
    std::istringstream in(ReadWholeFile(trace));
    std::string line;
    std::getline(in, line);
    // Here -1 means not seen yet. If the hero never moved or never stopped, the lower bounds below
    // fail on it.
    int lastBefore = -1, firstMoving = -1, lastMoving = -1, firstStopped = -1, lastMs = -1;
    while (std::getline(in, line)) {
      int ms, slot, kind;
      float x, y, vx;
      ASSERT_EQ(std::sscanf(line.c_str(), "%d,%d,%d,%f,%f,%f,", &ms, &slot, &kind, &x, &y, &vx), 6) << line;
      // Taken before the rows of other actors are skipped, so it is the time of the last traced
      // frame whoever is in it.
      lastMs = ms;
      if (kind != KIND_HERO) continue;
      if (vx == 0 && firstMoving < 0) lastBefore = ms;
      if (vx != 0 && firstMoving < 0) firstMoving = ms;
      if (vx != 0) lastMoving = ms;
      // The first still frame after movement began; the still frames before the press are kept
      // apart in lastBefore.
      if (vx == 0 && firstMoving >= 0 && firstStopped < 0) firstStopped = ms;
    }
    EXPECT_LT(lastBefore, static_cast<int>(c.press));
    EXPECT_GE(firstMoving, static_cast<int>(c.press));
    EXPECT_LE(firstMoving, static_cast<int>(c.press) + 2);  // one frame is 2 ms
    EXPECT_LT(lastMoving, static_cast<int>(c.release));
    EXPECT_GE(firstStopped, static_cast<int>(c.release));
    // For a release at 6999 the hero still moves at 6998 and stands at 7000, inside the allowed
    // 6999 to 7001.
    EXPECT_LE(firstStopped, static_cast<int>(c.release) + 2);
    EXPECT_LE(lastMs, static_cast<int>(c.limit));
    EXPECT_GE(lastMs, static_cast<int>(c.limit) - 2);
  }
}

// By default frames no capture shows are left undrawn and the music nobody
// hears is not rendered; captures at chosen times (in the intro, long after
// the last one, at the end) and the trace are byte for byte those of the run
// that draws and renders everything. Both runs parse the same shape of
// arguments, so that the two processes lay out their memory alike.
TEST_F(LevelPlay, LeavingUnseenFramesUndrawnChangesNoCaptureNorTrace) {
  const int times[] = {700, 2999, 4100, 8800, 8998};
  std::string blobs[2];
  for (int i = 0; i < 2; ++i) {
    // Both tags are one letter, so the file names in the two runs have equal lengths.
    const std::string tag = i ? "b" : "a";
    std::vector<std::string> args = {"--ms", "9000", "--script", scriptPath, "--trace", out.File(tag + ".csv"),
                                     "--render", i ? "all" : "seen"};
    for (int t : times) args.insert(args.end(), {"--screenshot-at", std::to_string(t), out.File(tag + std::to_string(t) + ".png")});
    SRunResult r = Play(args);
    ASSERT_EQ(r.code, 0) << r.err;
    // The trace and then the images in a fixed order are joined, so one comparison covers all that
    // a run wrote.
    blobs[i] = ReadWholeFile(out.File(tag + ".csv"));
    for (int t : times) blobs[i] += ReadWholeFile(out.File(tag + std::to_string(t) + ".png"));
  }
  EXPECT_GT(Lines(blobs[0]), 1000);
  // Compares inside EXPECT_TRUE so that a failure does not print both blobs of image data.
  EXPECT_TRUE(blobs[0] == blobs[1]);
  EXPECT_NE(Play({"--ms", "100", "--render", "some"}).code, 0);
}

TEST_F(LevelPlay, ThePauseKeyEndsTheRunWithItsPlayState) {
  WriteWholeFile(scriptPath, "5000 key escape down\n5050 key escape up\n");
  const std::string shot = out.File("shot.png");
  // The limit is far past the script's last event, so the run can end early only through the
  // pause. The screenshot falls before that and must still be written.
  SRunResult r = Play({"--ms", "60000", "--script", scriptPath, "--screenshot-at", "4500", shot});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "playState=5 score=0 lives=10\n");
  EXPECT_GT(ReadWholeFile(shot).size(), 100u);
}

TEST_F(LevelPlay, AnEmptyFieldIsWonWithTheAllCoinsBonus) {
  // There are no monsters, bombs or items here, so nothing is left to clear and the level is won
  // without any keys.
  SLevelFile f = EmptyLevel();
  for (int col = 0; col < LEVEL_COLS; ++col) f.Cell(LAYER_PLATFORMS, col, 14) = 1;
  f.Cell(LAYER_STARTS, 9, 13) = KIND_HERO;
  WriteWholeFile(levelPath, WriteLevelFile(f));
  const std::string trace = out.File("win.csv");
  SRunResult r = Play({"--ms", "60000", "--trace", trace});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "playState=3 score=1000 lives=10\n");
  // The hero's last rows: winning (state 2), inert.
  const std::string csv = ReadWholeFile(trace);
  // Starts the search just before the file's final newline, so it finds the one in front of the
  // last row.
  const size_t last = csv.rfind('\n', csv.size() - 2);
  ASSERT_NE(last, std::string::npos);
  const std::string row = csv.substr(last + 1);
  // The ms is cut off because the moment of the win is not tested. What remains is slot 0, kind 0,
  // x 9 * 32 + 16 = 304 and y 14 * 32 - 1 = 447, the standing height on the floor, then no speed
  // and state 2.
  EXPECT_EQ(row.substr(row.find(',')), ",0,0,304,447,0,0,2\n") << row;
}

TEST_F(LevelPlay, BossAndBonusLevelsPlayTheirOwnWay) {
  SLevelFile boss = PlayLevel();
  boss.levelType = LEVEL_TYPE_BOSS;
  boss.bossNumber = 2;
  // The low bits give the visiting order, 1 and then 2, so the boss has two points to travel
  // between.
  boss.Cell(LAYER_BOSS_PATH, 5, 3) = 0x41;
  boss.Cell(LAYER_BOSS_PATH, 12, 3) = 0x42;
  SLevelFile bonus = PlayLevel();
  bonus.levelType = LEVEL_TYPE_BONUS;
  bonus.bonusKindOn[0] = 1;
  bonus.Cell(LAYER_BONUS_SPOTS, 10, 8) = 1;
  // The same base level is played as both types, so the boss or the coin in the trace comes from
  // the level type and its own cells.
  for (const auto& [f, kind] : {std::pair{boss, KIND_BOSS}, std::pair{bonus, KIND_COIN}}) {
    WriteWholeFile(levelPath, WriteLevelFile(f));
    const std::string trace = out.File("special.csv");
    SRunResult r = Play({"--ms", "8000", "--trace", trace});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "playState=2 score=0 lives=10\n");
    EXPECT_NE(ReadWholeFile(trace).find("," + std::to_string(kind) + ","), std::string::npos) << int(kind);
  }
}

TEST_F(LevelPlay, AudioKeepsTheMixTheRunPlayed) {
  // Footsteps only, once the hero has been born: it runs from 7000 to 8000 ms.
  WriteWholeFile(scriptPath, "7000 key right down\n8000 key right up\n");
  std::filesystem::create_directories(root.Path() + "/FX/SOUNDS");
  // The step sounds hold one constant level of 8000 for 60 ms, so any step that is heard gives the
  // same known peak.
  for (int i = 1; i <= 4; ++i)
    WriteWholeFile(root.Path() + "/FX/SOUNDS/Hero_step_0" + std::to_string(i) + ".wav",
                   ConstantWav(8000, int(Ms(60))));
  const std::string wav = out.File("heard.wav");
  SRunResult r = Play({"--ms", "9000", "--script", scriptPath, "--audio", wav});
  ASSERT_EQ(r.code, 0) << r.err;
  double seconds = 0, peak = 0, rms = 0;
  long clipped = -1;
  // The fixed text in the format checks the summary line as well: on a mismatch scanning stops and
  // fewer than four values are read.
  ASSERT_EQ(std::sscanf(r.out.c_str(), "playState=2 score=0 lives=10\nseconds=%lf peak_dbfs=%lf rms_dbfs=%lf clipped=%ld",
                        &seconds, &peak, &rms, &clipped),
            4)
      << r.out;
  EXPECT_NEAR(seconds, 9.0, 0.05);
  // The peak is measured against full scale: 8000 / 32768 is about -12.2 dB.
  EXPECT_NEAR(peak, 20 * std::log10(8000 / 32768.0), 0.1);
  EXPECT_EQ(clipped, 0);
  // The file holds the frames the output pulled, in game time.
  const std::string bytes = ReadWholeFile(wav);
  ASSERT_GT(bytes.size(), 44u);
  // Skips the 44-byte WAV header. Samples are 16-bit and two make a stereo frame, which is why the
  // count is halved again for the length in seconds.
  std::vector<int16_t> frames((bytes.size() - 44) / 2);
  std::memcpy(frames.data(), bytes.data() + 44, frames.size() * 2);
  EXPECT_NEAR(double(frames.size() / 2) / CMixer::kRate, seconds, 0.001);
  auto loudest = [&](double from, double to) {
    int most = 0;
    // The time is cut to a whole frame before doubling, so the scan starts on a frame's first
    // sample and covers both channels.
    for (size_t i = size_t(from * CMixer::kRate) * 2; i < size_t(to * CMixer::kRate) * 2; ++i)
      most = std::max(most, std::abs(int(frames[i])));
    return most;
  };
  EXPECT_EQ(loudest(0, 6.9), 0);
  // The window runs 100 ms past the key release to take in the end of the last step. A peak of
  // exactly 8000 shows that steps are mixed at full volume and do not add up.
  EXPECT_EQ(loudest(7.0, 8.1), 8000);
  EXPECT_EQ(loudest(8.3, 9.0), 0);
}

// A trace that cannot be written whole fails the run and is not left
// behind (a failed close: MistakesFailWithOneLine, /dev/full).
TEST_F(LevelPlay, ATraceThatCannotBeWrittenWholeIsRemoved) {
  const std::string trace = out.File("full.csv");
  // A run of this length traces thousands of rows, so writing fails while the level is still being
  // played and not just when the file is closed.
  SRunResult r = RunProgramOnAFullDisk(ZANDREL_TOOL_PATH, {"level", "play", "--data", root.Path(), levelPath, "--ms",
                                                           "6000", "--script", scriptPath, "--trace", trace});
  EXPECT_TRUE(FailsWith(r, "cannot write " + trace));
  // The usual summary must be absent, so that a script reading it cannot take the run as finished.
  EXPECT_EQ(r.out, "");
  EXPECT_FALSE(std::filesystem::exists(trace));
}

TEST_F(LevelPlay, MistakesFailWithOneLine) {
  // The name part agrees with a real level file and only the version digits differ, which must be
  // enough to refuse it.
  WriteWholeFile(out.File("bad.qxlscr10"), std::string("QXLSCR99"));
  struct {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{"level", "play", "--data", root.Path(), levelPath}, "--ms T is required"},
      {{"level", "play", "--data", root.Path(), levelPath, "--ms", "-5"}, "--ms must not be negative"},
      {{"level", "play", "--data", root.Path(), out.File("bad.qxlscr10"), "--ms", "100"}, "is not a level file"},
      {{"level", "play", "--data", root.Path(), out.File("none.qxlscr10"), "--ms", "100"}, "cannot open"},
      {{"level", "play", "--data", out.File("nowhere"), levelPath, "--ms", "100"}, "is not a folder"},
      {{"level", "play", "--data", root.Path(), levelPath, "--ms", "100", "--seed", "x"}, "--seed is not a whole number"},
      {{"level", "play", "--data", root.Path(), levelPath, "--ms", "100", "--screenshot-at", "5000", out.File("late.png")},
       "screenshot at 5000 ms not taken"},
      {{"level", "play", "--data", root.Path(), levelPath, "--ms", "100", "--screenshot-at", "5"}, "--screenshot-at needs"},
      {{"level", "play", "--data", root.Path(), levelPath, "--ms", "100", "--script", out.File("none.txt")}, "cannot open"},
      {{"level", "play", "--data", root.Path(), levelPath, "--ms", "100", "--audio", out.File("a.wav")},
       "--audio: ROOT/FX holds no SOUNDS or MUSIC"},
      {{"level", "play", "--data", root.Path(), levelPath, "--ms", "700000", "--audio", out.File("a.wav")},
       "--audio keeps at most 600000 ms"},
      // A full disk: the rows fit the buffer, the close fails.
      {{"level", "play", "--data", root.Path(), levelPath, "--ms", "100", "--trace", "/dev/full"},
       "cannot write /dev/full: No space left on device"},
  };
  for (const auto& c : cases) {
    SRunResult r = RunProgram(ZANDREL_TOOL_PATH, c.args);
    EXPECT_EQ(r.code, 1) << c.message;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ(Lines(r.err), 1) << r.err;
    // This holds even where the level has been played before the mistake shows, as with a
    // screenshot time beyond the end of the run.
    EXPECT_EQ(r.out, "") << c.message;
  }
}

}  // namespace

#endif

namespace {

TEST(ActorTrace, NumbersAreShortestRoundTrip) {
  EXPECT_EQ(CActorTrace::FormatFloat(171.0f), "171");
  EXPECT_EQ(CActorTrace::FormatFloat(319.5f), "319.5");
  EXPECT_EQ(CActorTrace::FormatFloat(-0.025f), "-0.025");
  EXPECT_EQ(CActorTrace::FormatFloat(1e-5f), "1e-05");
  EXPECT_EQ(CActorTrace::FormatFloat(-100.0f), "-100");
  // Zero divided by zero may give a NaN with either sign bit; the text must be plain nan for both.
  EXPECT_EQ(CActorTrace::FormatFloat(0.0f / 0.0f), "nan");
  const float third = 1.0f / 3.0f;
  // Compared exactly: the text has to hold enough digits to give back the very same float.
  EXPECT_EQ(std::stof(CActorTrace::FormatFloat(third)), third);
}

using ActorTraceRows = LevelTest;

TEST_F(ActorTraceRows, OneRowPerListedActorWithTheLevelColumnFirst) {
  CTestActor* a = new CTestActor(level.get(), KIND_COIN, 12.5f, -100);
  a->vx = -0.14f;
  a->vy = 0.25f;
  new CTestActor(level.get(), KIND_HERO, 320, 479);
  FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  // The second argument adds the level column. The level number is the last argument of
  // WriteFrame, yet it is written first in the row.
  CActorTrace trace(file, true);
  trace.WriteHeader();
  trace.WriteFrame(*level, 1234, 7);
  // Pushes buffered rows into the file before going back to its start, since the same handle is
  // used for reading.
  std::fflush(file);
  std::rewind(file);
  char text[512] = {};
  // Leaves the last byte of the zeroed buffer alone, so the text stays terminated.
  size_t n = std::fread(text, 1, sizeof text - 1, file);
  std::fclose(file);
  EXPECT_EQ(std::string(text, n),
            "level,ms,slot,kind,x,y,vx,vy,state\n"
            "7,1234,0,17,12.5,-100,-0.14,0.25,-1\n"
            "7,1234,1,1,320,479,0,0,-1\n");
  EXPECT_FALSE(trace.Failed());
  // A trace without a file must take the write and report failure through Failed().
  CActorTrace nowhere(nullptr);
  nowhere.WriteHeader();
  EXPECT_TRUE(nowhere.Failed());
}

}  // namespace
