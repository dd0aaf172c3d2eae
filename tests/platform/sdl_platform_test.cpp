/*
 * Drives the SDL platform on SDL's dummy video driver, from opening the window to closing it. Most
 * tests open the platform, hand it events made by hand through HandleEvent, and then look at
 * shared state such as dwKeys, bWindowed and bAppActive, at the log, or at the messages it would
 * have shown. Tests that need a running game start PresentingBody, which draws frames while the
 * test pumps events. The others check failing display steps, the window icon, the picture's
 * placement and the pacing of frames by a clock the test controls.
 */
#include "platform/sdl/sdl_platform.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "core/game_thread.h"
#include "core/globals.h"
#include "core/input.h"
#include "core/log.h"
#include "graphics/png.h"
#include "graphics/screen.h"
#include "platform/files.h"
#include "platform/sdl/window_icon.h"
#include "support/temp_dir.h"

#include <fcntl.h>
#include <unistd.h>
#include <fstream>
#include <sstream>

namespace {

// Shared between the game body and the test that pumps events meanwhile, hence atomic.
std::atomic<int> bodyFrames{0};
std::atomic<bool> bodyEnded{false};
// The default of 1 << 30 is as good as no limit; a test lowers it to make the game end by itself.
std::atomic<int> bodyFrameLimit{1 << 30};

// Presents frames until the window closes or the frame limit is reached.
void PresentingBody() {
  CScreen* screen = new CScreen;
  CImage& back = screen->GetBackBuffer();
  // Both this loop and the wait inside it watch bQuit, so a close cannot leave the body stuck
  // waiting for a display that will not return.
  while (!bQuit.load() && bodyFrames.load() < bodyFrameLimit.load()) {
    while (!bDisplayReady.load() && !bQuit.load()) PlatformSleep(1);
    // Gives each frame a colour different from the one before: frame 1 is 2049, and frame 32 is
    // 65568, which wraps to 32 in 16 bits. As 2049 is odd, no colour repeats within 65536 frames.
    uint16_t colour = static_cast<uint16_t>(bodyFrames.load() * 2049);
    for (int y = 0; y < back.height; ++y) std::fill(back.Row16(y), back.Row16(y) + back.width, colour);
    screen->Present();
    bodyFrames.fetch_add(1);
  }
  // The screen goes before bodyEnded is set, so a test that sees the flag knows the body has
  // finished with its surfaces.
  delete screen;
  bodyEnded.store(true);
}

// Builds a window event without queueing it; the tests pass it straight to HandleEvent, so its
// effect can be checked on the next line.
SDL_Event WindowEvent(SDL_Window* window, SDL_WindowEventID id) {
  SDL_Event e;
  SDL_zero(e);
  e.type = SDL_WINDOWEVENT;
  e.window.event = id;
  e.window.windowID = SDL_GetWindowID(window);
  return e;
}

// With mod left at 0 neither Alt nor NumLock is on, which matters for the keypad keys.
SDL_Event KeyEvent(bool down, SDL_Scancode scancode, SDL_Keycode key, uint16_t mod = 0) {
  SDL_Event e;
  SDL_zero(e);
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.keysym.scancode = scancode;
  e.key.keysym.sym = key;
  e.key.keysym.mod = mod;
  return e;
}

class SdlPlatform : public ::testing::Test {
protected:
  // Puts back every shared flag and counter, since they are globals that outlive a test. The
  // driver hint has to be set before a test calls Open, and the game body before it calls
  // StartGame.
  void SetUp() override {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    ResetInputState();
    bQuit.store(false);
    bAppActive.store(0);
    bDisplayReady.store(0);
    bWindowed.store(1);
    bodyFrames.store(0);
    bodyEnded.store(false);
    bodyFrameLimit.store(1 << 30);
    platform = new CSdlPlatform;
    platform->showMessage = [this](const char* text) { messages.push_back(text); };
    SetPlatform(platform);
    SetGameMain(PresentingBody);
  }
  void TearDown() override {
    // Close comes first: it ends a game that is still running, and that game needs the platform
    // and the shared flags until then.
    platform->Close();
    SetPlatform(nullptr);
    delete platform;
    SetGameMain(nullptr);
    ResetInputState();
    bQuit.store(false);
    bAppActive.store(0);
    bDisplayReady.store(0);
    bWindowed.store(0);
  }
  // Pumps events until the condition holds; a generous guard against a hang.
  template <typename F>
  bool PumpUntil(F condition) {
    // The time limit only turns a hang into a failure; the condition is checked before each pump,
    // so success returns at once.
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!condition()) {
      if (std::chrono::steady_clock::now() > end) return false;
      platform->Pump(5);
    }
    return true;
  }

  CSdlPlatform* platform = nullptr;
  // Collects the texts the platform would have shown to the player, in order; an empty list means
  // no failure was reported.
  std::vector<std::string> messages;
};

TEST_F(SdlPlatform, FramesReachTheWindowAndClosingWaitsForTheGame) {
  CLogCapture log;
  ASSERT_TRUE(platform->Open({1}));
  EXPECT_EQ(bDisplayReady.load(), 1);
  EXPECT_EQ(bAppActive.load(), 1);
  int w = 0, h = 0;
  SDL_GetWindowSize(platform->Window(), &w, &h);
  EXPECT_EQ(w, 640);
  EXPECT_EQ(h, 480);
  EXPECT_EQ(SDL_GetWindowFlags(platform->Window()) & SDL_WINDOW_RESIZABLE, 0u);
  const char* title = SDL_GetWindowTitle(platform->Window());
  EXPECT_STREQ(title, "Zandrel");
  EXPECT_EQ(platform->Display().Format(), 2u);  // XRGB8888 staging frame
  platform->StartGame();
  ASSERT_TRUE(PumpUntil([&] { return platform->Display().framesPresented.load() >= 5; }));
  platform->Close();
  EXPECT_TRUE(platform->WindowGone());
  EXPECT_TRUE(bQuit.load());
  // Checked straight after Close with no pumping, so Close itself must have waited for the body to
  // end.
  EXPECT_TRUE(bodyEnded.load());
  EXPECT_EQ(log.Count("\"WM_DESTROY\" : WM_DESTROY"), 1);
  platform->Close();  // a second close does nothing
  EXPECT_EQ(log.Count("WM_DESTROY"), 1);
  // Counts frames handed over while the display had no surfaces; zero means that closing never
  // pulled them from under the game.
  EXPECT_EQ(platform->Display().framesWithoutSurfaces.load(), 0u);
  EXPECT_TRUE(messages.empty());
}

TEST_F(SdlPlatform, TheGameEndingOnItsOwnClosesTheWindow) {
  CLogCapture log;
  // Set before StartGame so that the body cannot run past it.
  bodyFrameLimit.store(3);
  ASSERT_TRUE(platform->Open({1}));
  platform->StartGame();
  // Nobody asks for a close here: pumping alone must notice that the body returned and take the
  // window down.
  ASSERT_TRUE(PumpUntil([&] { return platform->WindowGone(); }));
  // The limit is tested before each frame, so exactly three are made.
  EXPECT_EQ(bodyFrames.load(), 3);
  EXPECT_EQ(log.Count("\"WM_DESTROY\" : WM_DESTROY"), 1);
}

TEST_F(SdlPlatform, TogglingWhileTheGamePresentsNeverShowsAReleasedSurface) {
  ASSERT_TRUE(platform->Open({1}));
  platform->StartGame();
  ASSERT_TRUE(PumpUntil([&] { return bodyFrames.load() >= 2; }));
  for (int i = 0; i < 40; ++i) {
    platform->ToggleDisplay();
    // Starting in a window, the first toggle (i = 0) gives full screen and the second a window
    // again, so the fortieth ends windowed.
    EXPECT_EQ(bWindowed.load(), (i + 1) % 2 == 0 ? 1 : 0);
    EXPECT_EQ(bDisplayReady.load(), 1);
    // Waits for a new frame after each toggle, so that the game really draws between two of them
    // and each toggle meets a body at work.
    int before = bodyFrames.load();
    ASSERT_TRUE(PumpUntil([&] { return bodyFrames.load() > before; }));
  }
  // Body frames alone do not prove that anything is shown, so the display's own counter must also
  // move on after the last toggle.
  uint32_t presented = platform->Display().framesPresented.load();
  ASSERT_TRUE(PumpUntil([&] { return platform->Display().framesPresented.load() > presented + 2; }));
  EXPECT_EQ(platform->Display().framesWithoutSurfaces.load(), 0u);
  EXPECT_TRUE(messages.empty());
}

TEST_F(SdlPlatform, AltEnterTogglesAndAltF4Closes) {
  CLogCapture log;
  ASSERT_TRUE(platform->Open({1}));
  platform->StartGame();
  platform->HandleEvent(KeyEvent(true, SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT));
  EXPECT_EQ(bWindowed.load(), 0);
  EXPECT_EQ(dwKeys.load(), 0u);  // not a fire press
  platform->HandleEvent(KeyEvent(true, SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, KMOD_RALT));
  EXPECT_EQ(bWindowed.load(), 1);
  // Minimised: the toggle does nothing.
  platform->HandleEvent(WindowEvent(platform->Window(), SDL_WINDOWEVENT_MINIMIZED));
  platform->HandleEvent(KeyEvent(true, SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT));
  EXPECT_EQ(bWindowed.load(), 1);
  platform->HandleEvent(WindowEvent(platform->Window(), SDL_WINDOWEVENT_RESTORED));
  // Alt+F4 is a full close: when HandleEvent returns, the window is gone and the body has ended.
  platform->HandleEvent(KeyEvent(true, SDL_SCANCODE_F4, SDLK_F4, KMOD_LALT));
  EXPECT_TRUE(platform->WindowGone());
  EXPECT_TRUE(bodyEnded.load());
  EXPECT_EQ(log.Count("\"WM_DESTROY\" : WM_DESTROY"), 1);
}

TEST_F(SdlPlatform, KeysReachTheKeyWordAndAltKeysBelongToTheSystem) {
  ASSERT_TRUE(platform->Open({1}));
  platform->HandleEvent(KeyEvent(true, SDL_SCANCODE_LEFT, SDLK_LEFT));
  platform->HandleEvent(KeyEvent(true, SDL_SCANCODE_SPACE, SDLK_SPACE));
  EXPECT_EQ(dwKeys.load(), KEY_LEFT | KEY_FIRE);
  EXPECT_EQ(nLastKey.load(), 32u);
  platform->HandleEvent(KeyEvent(false, SDL_SCANCODE_SPACE, SDLK_SPACE));
  EXPECT_EQ(dwKeys.load(), KEY_LEFT);
  // With Alt held the press is kept from the game, so Up does not join the Left that is already
  // held.
  platform->HandleEvent(KeyEvent(true, SDL_SCANCODE_UP, SDLK_UP, KMOD_LALT));
  EXPECT_EQ(dwKeys.load(), KEY_LEFT);
  // A release always arrives, Alt or not.
  platform->HandleEvent(KeyEvent(false, SDL_SCANCODE_LEFT, SDLK_LEFT, KMOD_LALT));
  EXPECT_EQ(dwKeys.load(), 0u);
}

TEST_F(SdlPlatform, WindowEventsMoveTheSharedFlags) {
  ASSERT_TRUE(platform->Open({1}));
  SDL_Window* w = platform->Window();
  platform->HandleEvent(WindowEvent(w, SDL_WINDOWEVENT_MINIMIZED));
  EXPECT_EQ(bAppActive.load(), 0);
  platform->HandleEvent(WindowEvent(w, SDL_WINDOWEVENT_RESTORED));
  EXPECT_EQ(bAppActive.load(), 1);
  platform->HandleEvent(WindowEvent(w, SDL_WINDOWEVENT_FOCUS_LOST));
  EXPECT_EQ(bAppActive.load(), 0);
  // Losing the focus clears both the active flag and the foreground answer, and gaining it
  // restores both.
  EXPECT_FALSE(platform->IsForeground());
  platform->HandleEvent(WindowEvent(w, SDL_WINDOWEVENT_FOCUS_GAINED));
  EXPECT_EQ(bAppActive.load(), 1);
  EXPECT_TRUE(platform->IsForeground());
  platform->HandleEvent(WindowEvent(w, SDL_WINDOWEVENT_CLOSE));
  EXPECT_TRUE(platform->WindowGone());
}

TEST_F(SdlPlatform, TheMouseIsGivenInClientPixelsWhateverTheScale) {
  ASSERT_TRUE(platform->Open({2}));
  int w = 0, h = 0;
  SDL_GetWindowSize(platform->Window(), &w, &h);
  ASSERT_EQ(w, 1280);
  ASSERT_EQ(h, 960);
  // Each row is a window position and the client pixel expected for it. At scale 2 the position is
  // halved and rounded down: 641 gives 320, 481 gives 240 and 1279 gives 639. The last row leaves
  // the pointer at 265, 240 for the steering below.
  const int points[][4] = {{0, 0, 0, 0}, {641, 481, 320, 240}, {1279, 959, 639, 479}, {530, 480, 265, 240}};
  for (const auto& p : points) {
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_MOUSEMOTION;
    e.motion.x = p[0];
    e.motion.y = p[1];
    platform->HandleEvent(e);
    int x = -1, y = -1;
    platform->GetCursorPos(x, y);
    EXPECT_EQ(x, p[2]);
    EXPECT_EQ(y, p[3]);
  }
  // The steering request is answered on the main thread with that position.
  platform->HandleEvent(WindowEvent(platform->Window(), SDL_WINDOWEVENT_FOCUS_GAINED));
  bMenuCursor.store(0);
  platform->PostSteer();
  // The request is posted, not carried out on the spot, so the test pumps until Left appears.
  ASSERT_TRUE(PumpUntil([] { return dwKeys.load() == KEY_LEFT; }));
  // A click in play presses fire.
  SDL_Event click;
  SDL_zero(click);
  click.type = SDL_MOUSEBUTTONDOWN;
  click.button.button = SDL_BUTTON_LEFT;
  click.button.x = 640;
  click.button.y = 480;
  platform->HandleEvent(click);
  // The click lies at the middle of the picture, yet Left stays: a click adds fire, and the
  // direction waits for the next steering request.
  EXPECT_EQ(dwKeys.load(), KEY_LEFT | KEY_FIRE);
}

TEST_F(SdlPlatform, F12SavesTheShownPictureIntoThePlayerFolder) {
  ASSERT_TRUE(platform->Open({1}));
  std::error_code ec;
  // Old screenshots are removed so that the file found later must come from this key press. The
  // error code keeps a missing folder from throwing; the loop then runs zero times.
  for (const auto& entry : std::filesystem::directory_iterator(PlayerFolder(), ec))
    if (entry.path().filename().string().rfind("screenshot-", 0) == 0) std::filesystem::remove(entry.path());
  platform->HandleEvent(KeyEvent(true, SDL_SCANCODE_F12, SDLK_F12));
  // F12 is also recorded as an ordinary key press, with code 123.
  EXPECT_EQ(nLastKey.load(), 123u);
  std::string found;
  for (const auto& entry : std::filesystem::directory_iterator(PlayerFolder()))
    if (entry.path().filename().string().rfind("screenshot-", 0) == 0) found = entry.path().string();
  ASSERT_FALSE(found.empty());
  SRgbPicture picture;
  ASSERT_TRUE(ReadPng(found, picture));
  EXPECT_EQ(picture.width, 640);
  EXPECT_EQ(picture.height, 480);
  // A new drawing surface starts white.
  EXPECT_EQ(std::vector<uint8_t>(picture.rgb.begin(), picture.rgb.begin() + 3),
            (std::vector<uint8_t>{0xFF, 0xFF, 0xFF}));
}

// Makes one display step fail at a time and expects the same ending each time: one message, no
// window, a display that is not ready and one WM_DESTROY line in the log.
TEST_F(SdlPlatform, EachFailingDisplayStepShowsItsTextAndEndsTheProgram) {
  struct Case {
    bool windowed;
    EDisplayStep step;
    const char* text;
  };
  // The two modes take different steps. The clipper and the separate drawing surface are tried in
  // a window, the display mode and the attached surface in full screen.
  const Case cases[] = {
      {true, EDisplayStep::AccessLevel, "SetCooperativeLevel FAILED"},
      {true, EDisplayStep::FrontSurface, "CreateSurface FAILED"},
      {true, EDisplayStep::Clipper, "CreateClipper FAILED"},
      {true, EDisplayStep::DrawingSurface, "CreateSurface2 FAILED"},
      {false, EDisplayStep::AccessLevel, "SetCooperativeLevel FAILED"},
      {false, EDisplayStep::DisplayMode, "SetDisplayMode FAILED"},
      {false, EDisplayStep::FrontSurface, "CreateSurface FAILED"},
      {false, EDisplayStep::AttachedSurface, "GetAttachedSurface FAILED"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    CLogCapture log;
    // Each case opens a platform of its own, because a failed Open ends that platform; the
    // fixture's one is never opened here.
    CSdlPlatform p;
    std::vector<std::string> shown;
    p.showMessage = [&](const char* text) { shown.push_back(text); };
    bWindowed.store(c.windowed ? 1 : 0);
    // A failed case ends the program and may leave the quit flag set, so each case starts with it
    // cleared.
    bQuit.store(false);
    p.Display().failAt = c.step;
    EXPECT_FALSE(p.Open({1}));
    EXPECT_EQ(shown, std::vector<std::string>{c.text});
    EXPECT_TRUE(p.WindowGone());
    EXPECT_FALSE(p.Display().Ready());
    EXPECT_EQ(log.Count("\"WM_DESTROY\" : WM_DESTROY"), 1);
  }
  bQuit.store(false);
}

TEST_F(SdlPlatform, AFailureDuringTheToggleEndsTheProgram) {
  CLogCapture log;
  ASSERT_TRUE(platform->Open({1}));
  platform->StartGame();
  ASSERT_TRUE(PumpUntil([&] { return bodyFrames.load() >= 2; }));
  // Set after Open has succeeded, so that the failure hits the change to full screen, which needs
  // the attached surface.
  platform->Display().failAt = EDisplayStep::AttachedSurface;
  platform->ToggleDisplay();
  EXPECT_EQ(messages, std::vector<std::string>{"GetAttachedSurface FAILED"});
  EXPECT_TRUE(platform->WindowGone());
  // The body was drawing when the step failed, and it must have ended by the time ToggleDisplay
  // returns.
  EXPECT_TRUE(bodyEnded.load());
  EXPECT_EQ(log.Count("\"WM_DESTROY\" : WM_DESTROY"), 1);
  EXPECT_EQ(platform->Display().framesWithoutSurfaces.load(), 0u);
}

// What the code under test writes on standard error while it lives.
class CStderrCapture {
public:
  CStderrCapture() : path_(dir_.File("stderr")) {
    // Flushed before the switch, so that text buffered earlier goes to the real standard error and
    // not into the capture.
    std::fflush(stderr);
    // Keeps a second descriptor for the real standard error. Working at descriptor level also
    // catches libraries that write to descriptor 2 directly.
    saved_ = ::dup(2);
    int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(fd, 2);
    ::close(fd);
  }
  // The body runs before the members are destroyed, so standard error is back in place before the
  // folder object goes.
  ~CStderrCapture() { Restore(); }
  // Ends the capture and returns what was written. Anything written to standard error afterwards
  // is not captured.
  std::string Text() {
    Restore();
    std::ifstream in(path_);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

private:
  void Restore() {
    // A negative value means already restored, so Text followed by the destructor puts the
    // descriptor back just once.
    if (saved_ < 0) return;
    // Pushes buffered text into the capture file before descriptor 2 changes back; without it that
    // text would be missing from Text and turn up on the real standard error.
    std::fflush(stderr);
    ::dup2(saved_, 2);
    ::close(saved_);
    saved_ = -1;
  }
  // Declared before path_, which is built from it; members are initialised in the order they are
  // declared.
  CTempDir dir_;
  std::string path_;
  int saved_ = -1;
};

TEST_F(SdlPlatform, NoVideoSystemShowsItsTextAndEndsAsAClosedWindowDoes) {
  CLogCapture log;
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "no-such-driver");
  EXPECT_FALSE(platform->Open({1}));
  // Hints last for the whole process, so the dummy driver is put back at once.
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
  EXPECT_EQ(messages, std::vector<std::string>{"DirectDrawCreateEx FAILED"});
  EXPECT_TRUE(platform->WindowGone());
  EXPECT_EQ(log.Count("\"WM_DESTROY\" : WM_DESTROY"), 1);
  platform->Close();
  // The failed Open has already logged the end, and a later Close must not log it again.
  EXPECT_EQ(log.Count("WM_DESTROY"), 1);
}

TEST_F(SdlPlatform, AWindowThatCannotBeMadeShowsNothingButALogLine) {
  CLogCapture log;
  platform->failWindowCreation = true;
  CStderrCapture err;
  EXPECT_FALSE(platform->Open({1}));
  EXPECT_EQ(err.Text(), "");
  EXPECT_TRUE(messages.empty());
  EXPECT_TRUE(platform->WindowGone());
  EXPECT_EQ(log.Count("ERROR: the window was not created"), 1);
  // No window ever existed, so no destruction is logged, unlike after a failed display step.
  EXPECT_EQ(log.Count("WM_DESTROY"), 0);
}

TEST_F(SdlPlatform, TheKeypadWithoutNumLockSteersAndItsReleaseMatchesItsPress) {
  ASSERT_TRUE(platform->Open({1}));
  // NumLock is off here, so keypad 4 counts as the Left arrow in both the key word and the last
  // key.
  platform->HandleEvent(KeyEvent(true, SDL_SCANCODE_KP_4, SDLK_KP_4));
  EXPECT_EQ(dwKeys.load(), KEY_LEFT);
  EXPECT_EQ(nLastKey.load(), VK_CODE_LEFT);
  // NumLock turned on while the key is held: its release still lets go of Left.
  platform->HandleEvent(KeyEvent(false, SDL_SCANCODE_KP_4, SDLK_KP_4, KMOD_NUM));
  EXPECT_EQ(dwKeys.load(), 0u);
  platform->HandleEvent(KeyEvent(true, SDL_SCANCODE_KP_8, SDLK_KP_8, KMOD_NUM));
  EXPECT_EQ(dwKeys.load(), 0u);
  EXPECT_EQ(nLastKey.load(), VK_CODE_NUMPAD0 + 8);
  // The opposite case: pressed as the digit 8 and released with NumLock off. Neither the digit nor
  // the Up arrow may remain down.
  platform->HandleEvent(KeyEvent(false, SDL_SCANCODE_KP_8, SDLK_KP_8));
  EXPECT_FALSE(KeyIsDown(VK_CODE_NUMPAD0 + 8));
  EXPECT_FALSE(KeyIsDown(VK_CODE_UP));
}

TEST_F(SdlPlatform, KeysWithoutACodeAreUnmappedPressesThatTakeOverFromTheMouse) {
  ASSERT_TRUE(platform->Open({1}));
  const std::pair<SDL_Scancode, uint32_t> keys[] = {
      {SDL_SCANCODE_PRINTSCREEN, 0x2C}, {SDL_SCANCODE_AUDIONEXT, 0xB0}, {SDL_SCANCODE_POWER, VK_CODE_UNMAPPED}};
  for (const auto& [scancode, vk] : keys) {
    SCOPED_TRACE(SDL_GetScancodeName(scancode));
    // The mouse joystick holds Left.
    dwKeys.store(KEY_LEFT);
    // dwMouseKeys marks which bits of dwKeys come from the mouse, so both are set to look like
    // mouse steering.
    dwMouseKeys.store(KEY_LEFT);
    platform->HandleEvent(KeyEvent(true, scancode, SDL_GetKeyFromScancode(scancode)));
    EXPECT_EQ(nLastKey.load(), vk);
    // The key has no game bit of its own, so taking over from the mouse leaves the key word empty.
    EXPECT_EQ(dwKeys.load(), 0u);
    EXPECT_EQ(dwMouseKeys.load(), 0u);
    platform->HandleEvent(KeyEvent(false, scancode, SDL_GetKeyFromScancode(scancode)));
    // Releasing the key clears the last key as well, even for a key without a code.
    EXPECT_EQ(nLastKey.load(), 0u);
  }
}

TEST_F(SdlPlatform, ThePointerOutsideTheWindowIsPutBackInTheSteeringBox) {
  ASSERT_TRUE(platform->Open({2}));
  SDL_Window* w = platform->Window();
  platform->HandleEvent(WindowEvent(w, SDL_WINDOWEVENT_FOCUS_GAINED));
  bMenuCursor.store(0);
  int desktopX = 0, desktopY = 0;
  bool desktopKnown = false;
  // Stands in for the desktop's pointer query. It captures by reference, so later changes to the
  // three variables take effect, and returning false means that the place is unknown.
  platform->globalPointer = [&](int& x, int& y) {
    x = desktopX;
    y = desktopY;
    return desktopKnown;
  };
  auto motion = [&](int x, int y) {
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    platform->HandleEvent(e);
  };
  // One play frame's steering request, answered on the main thread.
  auto steer = [&] {
    platform->PostSteer();
    // The steering request is queued, so one pump without waiting is what answers it.
    platform->Pump(0);
  };
  // In the left edge: Left held.
  motion(2 * 265, 2 * 240);
  steer();
  ASSERT_EQ(dwKeys.load(), KEY_LEFT);
  int x = 0, y = 0;

  // Out of the window where the desktop cannot tell: taken as outside the
  // picture, so the steering puts the pointer back where it last was.
  SDL_WarpMouseInWindow(w, 10, 10);
  // The warp moves SDL's own pointer, but the motion event it may queue is dropped here. The
  // platform therefore still remembers 265, 240 as the last place inside.
  SDL_FlushEvents(SDL_WINDOWEVENT, SDL_MOUSEMOTION);
  platform->HandleEvent(WindowEvent(w, SDL_WINDOWEVENT_LEAVE));
  platform->GetCursorPos(x, y);
  EXPECT_LT(x, 0);
  steer();
  platform->GetCursorPos(x, y);
  EXPECT_EQ(x, 265);
  EXPECT_EQ(y, 240);
  int wx = 0, wy = 0;
  // Asks SDL itself, to show that the real pointer was moved and not just the platform's record of
  // it.
  SDL_GetMouseState(&wx, &wy);
  EXPECT_EQ(wx, 2 * 265 + 1);  // the middle of the client pixel
  EXPECT_EQ(wy, 2 * 240 + 1);
  EXPECT_EQ(dwKeys.load(), KEY_LEFT);

  // Where the desktop tells: its place, mapped to client pixels.
  int winX = 0, winY = 0;
  SDL_GetWindowPosition(w, &winX, &winY);
  desktopKnown = true;
  // At scale 2 the window is 1280 wide, so 1400 from its left edge lies outside and maps to client
  // pixel 700, past the last one at 639.
  desktopX = winX + 1400;
  desktopY = winY + 200;
  platform->HandleEvent(WindowEvent(w, SDL_WINDOWEVENT_LEAVE));
  platform->GetCursorPos(x, y);
  EXPECT_EQ(x, 700);
  EXPECT_EQ(y, 100);
  // Moved on outside the window before the next play frame.
  desktopX = winX - 40;
  // The desktop is asked again at this point: the pointer is now left of the window, and steering
  // must act on that and not on the place stored at the leave event.
  steer();
  platform->GetCursorPos(x, y);
  EXPECT_EQ(x, 265);  // put back
}

TEST_F(SdlPlatform, AnInactiveGameShowsTheNormalPointer) {
  ASSERT_TRUE(platform->Open({1}));
  SDL_Window* w = platform->Window();
  platform->HandleEvent(WindowEvent(w, SDL_WINDOWEVENT_FOCUS_GAINED));
  bMenuCursor.store(0);
  // The pointer's visibility is brought up to date during a pump, so each change of state below is
  // followed by one. SDL_QUERY reads the setting without changing it.
  platform->Pump(0);
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
  platform->HandleEvent(WindowEvent(w, SDL_WINDOWEVENT_FOCUS_LOST));
  platform->Pump(0);
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
  platform->HandleEvent(WindowEvent(w, SDL_WINDOWEVENT_FOCUS_GAINED));
  platform->Pump(0);
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
  platform->HandleEvent(WindowEvent(w, SDL_WINDOWEVENT_MINIMIZED));
  platform->Pump(0);
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
  platform->HandleEvent(WindowEvent(w, SDL_WINDOWEVENT_RESTORED));
  // In an active game the menu flag alone decides: the pointer shows in menus and is hidden in
  // play.
  bMenuCursor.store(1);
  platform->Pump(0);
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
}

TEST_F(SdlPlatform, TheWindowGetsTheIconTheDataBuildDrew) {
  const SWindowIconPixels* icon = WindowIconPixels();
#ifndef ZANDREL_WINDOW_ICON_BUILT
  // Built without the data set: no icon, and the window goes without.
  EXPECT_EQ(icon, nullptr);
  ASSERT_TRUE(platform->Open({1}));
  EXPECT_FALSE(SetWindowIcon(platform->Window()));
  GTEST_SKIP() << "built without the data set";
#endif
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(icon->width, 64);
  EXPECT_EQ(icon->height, 64);
  // Transparent corners around an opaque badge.
  EXPECT_EQ(icon->argb[0] >> 24, 0u);
  // Row 32, column 32 of the 64 by 64 picture; the top eight bits of a pixel are its opacity.
  EXPECT_EQ(icon->argb[32 * 64 + 32] >> 24, 255u);
  ASSERT_TRUE(platform->Open({1}));
  EXPECT_TRUE(SetWindowIcon(platform->Window()));
  // A missing window is answered with false, even when there is an icon.
  EXPECT_FALSE(SetWindowIcon(nullptr));
}

TEST(FitPicture, KeepsTheShapeAndCentres) {
  struct Case {
    int w, h;
    SPictureRect want;
  };
  // The picture keeps 4:3 and the space left over is split evenly. In 1920 by 1080 the height
  // limits it: 1080 * 4 / 3 = 1440 wide, with (1920 - 1440) / 2 = 240 on the left. In 1280 by 1024
  // the width limits it: 960 high, with 32 above.
  const Case cases[] = {
      {640, 480, {0, 0, 640, 480}},      {1280, 960, {0, 0, 1280, 960}},  {1920, 1080, {240, 0, 1440, 1080}},
      {1280, 1024, {0, 32, 1280, 960}},  {800, 600, {0, 0, 800, 600}},    {1024, 768, {0, 0, 1024, 768}},
  };
  for (const Case& c : cases) {
    SPictureRect r = FitPicture(c.w, c.h);
    EXPECT_EQ(r.x, c.want.x);
    EXPECT_EQ(r.y, c.want.y);
    EXPECT_EQ(r.w, c.want.w);
    EXPECT_EQ(r.h, c.want.h);
  }
}

}  // namespace

// A window presents at most once per refresh: frames the game hands over
// before the refresh is due are neither converted nor shown, their dirty
// blocks go with the next frame that is, and the game never waits.
TEST_F(SdlPlatform, AWindowShowsTheNewestFrameOncePerRefreshAndDropsTheRest) {
  ASSERT_TRUE(platform->Open({1}));
  CSdlDisplay& display = platform->Display();
  auto now = std::chrono::steady_clock::time_point(std::chrono::seconds(100));
  // The display reads this variable by reference, so time moves when the test adds to it and the
  // result does not depend on the machine's speed.
  display.clock = [&] { return now; };
  const double period = 1.0 / display.RefreshHz();
  CTempDir dir;
  // Reads back the shown picture through a saved screenshot and packs one pixel as 0xRRGGBB.
  auto pixelAt = [&](int x, int y) {
    std::string path = dir.Path() + "/shown.png";
    SRgbPicture picture;
    EXPECT_TRUE(display.SaveScreenshot(path));
    EXPECT_TRUE(ReadPng(path, picture));
    const uint8_t* p = &picture.rgb[(static_cast<size_t>(y) * picture.width + x) * 3];
    return (p[0] << 16) | (p[1] << 8) | p[2];
  };
  CImage back;
  ASSERT_TRUE(back.Create(SCREEN_WIDTH, SCREEN_HEIGHT, IMG_FORMAT_RGB565));
  back.FillBytes(0x00);
  // One word per picture line, one bit per block of 20 pixels: 32 bits cover the 640. The lowest
  // bit is the rightmost block, since 31 * 20 = 620.
  uint32_t all[SCREEN_HEIGHT], none[SCREEN_HEIGHT] = {}, row0[SCREEN_HEIGHT] = {}, row1[SCREEN_HEIGHT] = {};
  std::fill(std::begin(all), std::end(all), 0xFFFFFFFFu);
  row0[0] = 0xFFFFFFFFu;
  row1[1] = 0x00000001u;  // pixels 620..639 only

  // The first frame is due at once.
  display.ShowFrame(back, all);
  EXPECT_EQ(display.MillisecondsToNextPresent(), 0);
  platform->Pump(0);
  EXPECT_EQ(display.framesPresented.load(), 1u);
  EXPECT_EQ(pixelAt(0, 0), 0x000000);

  // Two frames before the next refresh: dropped, the shown picture stays.
  std::fill(back.Row16(0), back.Row16(0) + SCREEN_WIDTH, 0xF800);
  display.ShowFrame(back, row0);
  std::fill(back.Row16(1), back.Row16(1) + SCREEN_WIDTH, 0x07E0);
  display.ShowFrame(back, row1);
  EXPECT_EQ(display.MillisecondsToNextPresent(), -1);  // nothing waits
  // No frame was kept for showing, so a call made now must neither present nor raise the counter.
  display.Present(false);
  EXPECT_EQ(display.framesPresented.load(), 1u);
  EXPECT_EQ(pixelAt(0, 0), 0x000000);

  // At the refresh a frame with nothing dirty of its own still brings the
  // blocks the dropped ones owed.
  now += std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(period));
  // The frame carries the full picture but marks nothing, so whatever changes on screen comes from
  // the blocks remembered from the two dropped frames.
  display.ShowFrame(back, none);
  EXPECT_EQ(display.MillisecondsToNextPresent(), 0);
  platform->Pump(0);
  EXPECT_EQ(display.framesPresented.load(), 2u);
  EXPECT_EQ(pixelAt(0, 0), 0xF80000);
  // The 5 and 6 bit colour parts are shifted up without filling the low bits: full green, 63,
  // becomes 63 * 4 = 0xFC, and full red above, 31, becomes 31 * 8 = 0xF8.
  EXPECT_EQ(pixelAt(639, 1), 0x07FC00);
  EXPECT_EQ(pixelAt(0, 1), 0x000000);  // that block was not dirty in any frame

  // A frame converted just as the refresh came waits for the event loop,
  // which wakes for it; an exposed window shows the last picture at once.
  now += std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(period));
  display.ShowFrame(back, all);
  EXPECT_EQ(display.MillisecondsToNextPresent(), 0);
  display.Present(true);
  EXPECT_EQ(display.framesPresented.load(), 3u);
  EXPECT_EQ(display.MillisecondsToNextPresent(), -1);
  platform->HandleEvent(WindowEvent(platform->Window(), SDL_WINDOWEVENT_EXPOSED));
  // The count rises although no new frame was handed over and no refresh time has passed.
  EXPECT_EQ(display.framesPresented.load(), 4u);
}
