#include "platform/sdl/sdl_platform.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <csignal>
#include <sys/stat.h>

#include "core/game_thread.h"
#include "core/globals.h"
#include "core/input.h"
#include "core/log.h"
#include "graphics/screen.h"
#include "platform/files.h"
#include "platform/headless/scripted_platform.h"
#include "platform/sdl/sdl_keys.h"
#include "platform/sdl/window_icon.h"
#include "platform/sdl/x11_window_watch.h"

namespace {

// The process clock counts from static construction, before main runs.
const std::chrono::steady_clock::time_point processStart = std::chrono::steady_clock::now();

enum : uint32_t {
  EVENT_CLOSE = 0,
  EVENT_STEER = 1,
  EVENT_FRAME = 2,
  EVENT_WARP = 3,
  EVENT_TOGGLE = 4,  // a recorded game stands still for the display toggle
  EVENT_COUNT = 5
};

// Floor division: positions left of or above the picture stay negative.
int FloorDiv(long a, long b) { return static_cast<int>(a >= 0 ? a / b : -((-a + b - 1) / b)); }

// The pointer's place on the desktop, where the video driver knows it (not
// on Wayland, nor on the dummy and offscreen drivers).
bool DesktopPointer(int& x, int& y) {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver) return false;
  std::string name = driver;
  if (name != "x11" && name != "windows" && name != "cocoa") return false;
  SDL_GetGlobalMouseState(&x, &y);
  return true;
}

// A hang-up (the terminal the game was started from closed), an interrupt
// and a termination request all close the window as the player would; the
// event loop sees the flag within one wait.
volatile std::sig_atomic_t endRequested = 0;
void OnEndSignal(int) { endRequested = 1; }
constexpr int END_SIGNALS[] = {SIGHUP, SIGINT, SIGTERM};

void DefaultShowMessage(SDL_Window* window, const char* text) {
  std::fprintf(stderr, "zandrel: %s (%s)\n", text, SDL_GetError());
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Zandrel", text, window);
}

SScriptEvent LiveEvent(EScriptAction action, uint32_t code = 0, bool down = false) {
  SScriptEvent e;
  e.action = action;
  e.code = code;
  e.down = down;
  return e;
}

}  // namespace

void SetSdlDesktopIdentity() {
#ifdef ZANDREL_APP_ID
  ::setenv("SDL_VIDEO_X11_WMCLASS", ZANDREL_APP_ID, 0);
  ::setenv("SDL_VIDEO_WAYLAND_WMCLASS", ZANDREL_APP_ID, 0);
#endif
  SDL_SetHint(SDL_HINT_APP_NAME, "Zandrel");
}

void ShowSdlErrorBox(const char* text) { SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Zandrel", text, nullptr); }

CSdlPlatform::CSdlPlatform()
    : mainThread_(std::this_thread::get_id()), pads_([this](uint32_t bit, bool down) {
        // A replay hears only its recording.
        if (recording_)
          Feed(LiveEvent(EScriptAction::Pad, bit, down));
        else if (!timeline_)
          OnPadKey(bit, down);
      }) {
  showMessage = [this](const char* text) { DefaultShowMessage(window_, text); };
  globalPointer = DesktopPointer;
  display_.onFrameReady = [this] { PostOwnEvent(EVENT_FRAME); };
}

CSdlPlatform::~CSdlPlatform() {
  Close();
  if (signalsInstalled_)
    for (size_t i = 0; i < std::size(END_SIGNALS); ++i) ::sigaction(END_SIGNALS[i], &oldSignals_[i], nullptr);
  pads_.Stop();
  if (videoStarted_ && !X11WindowWasDestroyed()) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

int CSdlPlatform::Run(const SSdlOptions& options) {
  if (!Open(options)) return 0;
  StartGame();
  while (!windowGone_) Pump(100);
  return 0;
}

bool CSdlPlatform::Open(const SSdlOptions& options) {
  // The video system stands for the display object the window is shown by.
  // Without it the program ends as a destroyed window does.
  auto displayFailed = [this] {
    showMessage("DirectDrawCreateEx FAILED");
    windowGone_ = true;
    LogMessage("WM_DESTROY");
    return false;
  };
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return displayFailed();
  videoStarted_ = true;
  // After SDL's own handlers, which would leave SIGHUP to kill the game.
  if (!signalsInstalled_) {
    endRequested = 0;
    struct sigaction action = {};
    action.sa_handler = OnEndSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (size_t i = 0; i < std::size(END_SIGNALS); ++i) ::sigaction(END_SIGNALS[i], &action, &oldSignals_[i]);
    signalsInstalled_ = true;
  }
  uint32_t base = SDL_RegisterEvents(EVENT_COUNT);
  if (base == static_cast<uint32_t>(-1)) return displayFailed();
  eventBase_ = base;
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  // Focus loss must not minimise a full-screen window: the game pauses itself.
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");

  int scale = options.scale;
  if (scale <= 0) {
    scale = 1;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
      // Leave room for the title bar and the frame.
      int fit = std::min(usable.w / SCREEN_WIDTH, (usable.h - 48) / SCREEN_HEIGHT);
      if (fit > scale) scale = fit;
    }
  }
  int width = SCREEN_WIDTH * scale, height = SCREEN_HEIGHT * scale;
  Uint32 flags = SDL_WINDOW_SHOWN | (bWindowed.load() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  if (failWindowCreation)
    SDL_SetError("refused on purpose");
  else
    window_ = SDL_CreateWindow("Zandrel", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
  if (!window_) {
    // Nothing is shown: the log says why.
    LogMessageFormat("ERROR: the window was not created (%s)", SDL_GetError());
    windowGone_ = true;
    return false;
  }
  SetWindowIcon(window_);
  // A new window is shown and restored: active, as its first size event says.
  bAppActive.store(1);
  focused_ = (SDL_GetWindowFlags(window_) & SDL_WINDOW_INPUT_FOCUS) != 0;
  foreground_.store(focused_);
  if (bWindowed.load()) {
    SDL_GetWindowPosition(window_, &windowX_, &windowY_);
    havePosition_ = true;
  }

  EDisplayStep failed;
  {
    std::lock_guard<std::mutex> guard(DisplayLock());
    failed = display_.DisplayInit(window_);
  }
  if (failed != EDisplayStep::None) {
    ShowDisplayError(DisplayStepFailureText(failed));
    return false;
  }
  // Destroyed by another program, the window closes as the player would
  // close it. Watched once the display is made: that may recreate it.
  WatchX11Window(window_, [] { endRequested = 1; });
  bDisplayReady.store(1);

  if (options.recorder || options.replay) {
    // The clock starts at 0 with the game, active and in the foreground,
    // as a headless run's does.
    timeline_ = std::make_unique<CScriptedPlatform>();
    recording_ = options.recorder != nullptr;
    if (options.replay) timeline_->SetScript(*options.replay);
    timeline_->SetRecorder(options.recorder);
    timeline_->SetRealTime(recording_);
    timeline_->onDeliveryPoint = [this] { AtDeliveryPoint(); };
  }
  // Pads plugged in now arrive as events; without controller support the
  // keyboard and the mouse do.
  pads_.SetFocus(focused_);
  pads_.Start(PlayerFilePath("gamecontrollerdb.txt"));
  return true;
}

void CSdlPlatform::StartGame() {
  game_ = CGameThread([this] {
    GameThreadProc(nullptr);
    // A recorded game can end by its own close event: the window follows.
    if (timeline_) {
      gameEnded_.store(true);
      PostOwnEvent(EVENT_CLOSE);
    }
  });
}

void CSdlPlatform::Pump(int timeoutMs) {
  SDL_Event event;
  // Our own events wake the wait at once, so nothing waits for the timeout;
  // a frame held back for the next refresh ends the wait when it is due.
  int due = display_.MillisecondsToNextPresent();
  if (due >= 0 && due < timeoutMs) timeoutMs = due;
  if (timeoutMs > 0 ? SDL_WaitEventTimeout(&event, timeoutMs) : SDL_PollEvent(&event)) {
    HandleEvent(event);
    while (!windowGone_ && SDL_PollEvent(&event)) HandleEvent(event);
  }
  if (endRequested && !windowGone_) {
    endRequested = 0;
    PlayerClose();
  }
  if (!windowGone_ && display_.MillisecondsToNextPresent() == 0) display_.Present(false);
  if (!windowGone_) UpdateCursorShape();
}

void CSdlPlatform::HandleEvent(const SDL_Event& e) {
  if (windowGone_) return;
  if (pads_.HandleEvent(e)) return;
  if (e.type >= eventBase_ && e.type < eventBase_ + EVENT_COUNT && eventBase_) {
    HandleOwnEvent(e.type - eventBase_);
    return;
  }
  switch (e.type) {
    case SDL_QUIT:
      PlayerClose();
      break;
    case SDL_WINDOWEVENT:
      HandleWindowEvent(e.window);
      break;
    case SDL_KEYDOWN:
      HandleKeyDown(e.key);
      break;
    case SDL_KEYUP:
      HandleKeyUp(e.key);
      break;
    case SDL_MOUSEMOTION:
      MouseMovedTo(e.motion.x, e.motion.y);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      HandleMouseButton(e.button);
      break;
    default:
      break;
  }
}

void CSdlPlatform::HandleOwnEvent(uint32_t kind) {
  switch (kind) {
    case EVENT_CLOSE:
      Close();
      break;
    case EVENT_STEER:
      if (!pointerInside_) TrackPointerOutside();
      OnSteer(cursorX_.load(), cursorY_.load());
      break;
    case EVENT_FRAME:
      display_.Present(false);
      // A recorded game follows the pointer outside the window too.
      if (recording_ && !pointerInside_) TrackPointerOutside();
      break;
    case EVENT_WARP:
      warpPending_.store(false);
      WarpCursor();
      break;
    case EVENT_TOGGLE: {
      bool ok = RebuildDisplay();
      {
        std::lock_guard<std::mutex> guard(toggleLock_);
        toggleRunning_ = false;
      }
      toggleWake_.notify_all();
      if (!ok) return;
      break;
    }
  }
}

void CSdlPlatform::HandleWindowEvent(const SDL_WindowEvent& w) {
  switch (w.event) {
    case SDL_WINDOWEVENT_CLOSE:
      PlayerClose();
      break;
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_HIDDEN:
      // A recorded game hears of it through the focus loss that goes with it.
      minimised_ = true;
      if (!timeline_) bAppActive.store(0);
      break;
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      minimised_ = false;
      if (!timeline_) bAppActive.store(1);
      break;
    case SDL_WINDOWEVENT_MOVED:
      if (bWindowed.load() && bDisplayReady.load()) {
        windowX_ = w.data1;
        windowY_ = w.data2;
        havePosition_ = true;
      }
      break;
    case SDL_WINDOWEVENT_EXPOSED:
      display_.Present(true);
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      focused_ = true;
      foreground_.store(true);
      if (recording_)
        Feed(LiveEvent(EScriptAction::Focus, 0, true));
      else if (!timeline_)
        OnActivateApp(true);
      pads_.SetFocus(true);
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      focused_ = false;
      foreground_.store(false);
      pads_.SetFocus(false);
      if (recording_)
        Feed(LiveEvent(EScriptAction::Focus, 0, false));
      else if (!timeline_)
        OnActivateApp(false);
      break;
    case SDL_WINDOWEVENT_ENTER:
      pointerInside_ = true;
      break;
    case SDL_WINDOWEVENT_LEAVE:
      // No more motion events: from here on the position comes from the
      // desktop, or is taken as outside the picture.
      pointerInside_ = false;
      TrackPointerOutside();
      break;
    default:
      break;
  }
}

void CSdlPlatform::HandleKeyDown(const SDL_KeyboardEvent& k) {
  SDL_Scancode sc = k.keysym.scancode;
  bool alt = (k.keysym.mod & KMOD_ALT) != 0;
  if (alt && (sc == SDL_SCANCODE_RETURN || sc == SDL_SCANCODE_KP_ENTER)) {
    if (k.repeat) return;
    if (!timeline_) {
      if (bAppActive.load() && bDisplayReady.load()) ToggleDisplay();
    } else if (focused_ && !minimised_) {
      // Done when the game stands at its next sleep.
      std::lock_guard<std::mutex> guard(toggleLock_);
      toggleWanted_ = true;
    }
    return;
  }
  if (alt && sc == SDL_SCANCODE_F4) {
    PlayerClose();
    return;
  }
  // Keys pressed with Alt belong to the system, not to the game.
  if (alt) return;
  if (sc == SDL_SCANCODE_F12 && !k.repeat) SaveScreenshot();
  if (uint32_t vk = VirtualKeyFromSdl(k.keysym)) {
    // The release gives the same code, whatever NumLock or the layout
    // did in between.
    if (sc > SDL_SCANCODE_UNKNOWN && sc < SDL_NUM_SCANCODES) pressedVk_[sc] = vk;
    if (recording_)
      Feed(LiveEvent(EScriptAction::Key, vk, true));
    else if (!timeline_)
      OnKey(vk, true);
  }
}

void CSdlPlatform::HandleKeyUp(const SDL_KeyboardEvent& k) {
  // Releases always arrive, Alt or not, so no key stays held.
  SDL_Scancode sc = k.keysym.scancode;
  uint32_t vk = 0;
  if (sc > SDL_SCANCODE_UNKNOWN && sc < SDL_NUM_SCANCODES) std::swap(vk, pressedVk_[sc]);
  if (!vk) vk = VirtualKeyFromSdl(k.keysym);
  if (!vk) return;
  if (recording_)
    Feed(LiveEvent(EScriptAction::Key, vk, false));
  else if (!timeline_)
    OnKey(vk, false);
}

void CSdlPlatform::HandleMouseButton(const SDL_MouseButtonEvent& b) {
  MouseMovedTo(b.x, b.y);
  bool down = b.type == SDL_MOUSEBUTTONDOWN;
  if (b.button != SDL_BUTTON_LEFT && b.button != SDL_BUTTON_RIGHT) return;
  bool left = b.button == SDL_BUTTON_LEFT;
  if (recording_)
    Feed(LiveEvent(left ? EScriptAction::LeftButton : EScriptAction::RightButton, 0, down));
  else if (!timeline_ && left)
    OnLeftButton(down);
  else if (!timeline_)
    OnRightButton(down);
}

void CSdlPlatform::PlayerClose() {
  // A recorded game hears the close at its next sleep and ends from there;
  // the window goes when the game thread has ended.
  if (recording_ && game_.Joinable() && !gameEnded_.load()) {
    if (!closeFed_) Feed(LiveEvent(EScriptAction::Close));
    closeFed_ = true;
    return;
  }
  Close();
}

void CSdlPlatform::Feed(const SScriptEvent& e) {
  if (timeline_) timeline_->Feed(e);
}

void CSdlPlatform::FeedCursor() {
  int x = cursorX_.load(), y = cursorY_.load();
  if (x == fedX_ && y == fedY_) return;
  fedX_ = x;
  fedY_ = y;
  SScriptEvent e = LiveEvent(EScriptAction::Mouse);
  e.x = x;
  e.y = y;
  Feed(e);
}

void CSdlPlatform::AtDeliveryPoint() {
  // The game thread stands still here, holding no lock of the display, while
  // the main thread rebuilds it.
  std::unique_lock<std::mutex> guard(toggleLock_);
  if (!toggleWanted_ || toggleCancelled_) return;
  toggleWanted_ = false;
  toggleRunning_ = true;
  PostOwnEvent(EVENT_TOGGLE);
  toggleWake_.wait(guard, [this] { return !toggleRunning_ || toggleCancelled_; });
}

void CSdlPlatform::ToggleDisplay() {
  if (windowGone_) return;
  bDisplayReady.store(0);
  if (RebuildDisplay()) bDisplayReady.store(1);
}

bool CSdlPlatform::RebuildDisplay() {
  if (windowGone_) return false;
  if (bWindowed.load()) {
    SDL_GetWindowPosition(window_, &windowX_, &windowY_);
    havePosition_ = true;
  }
  bWindowed.store(bWindowed.load() ? 0 : 1);
  EDisplayStep failed;
  {
    std::lock_guard<std::mutex> guard(DisplayLock());
    display_.DisplayRelease();
    failed = display_.DisplayInit(window_);
    if (failed == EDisplayStep::None && bWindowed.load() && havePosition_)
      SDL_SetWindowPosition(window_, windowX_, windowY_);
    if (failed == EDisplayStep::None) WatchX11Window(window_, [] { endRequested = 1; });
  }
  if (failed != EDisplayStep::None) {
    ShowDisplayError(DisplayStepFailureText(failed));
    return false;
  }
  return true;
}

void CSdlPlatform::ShowDisplayError(const char* text) {
  {
    std::lock_guard<std::mutex> guard(DisplayLock());
    display_.DisplayRelease();
  }
  showMessage(text);
  Close();
}

void CSdlPlatform::Close() {
  if (windowGone_ || !window_) {
    windowGone_ = true;
    return;
  }
  bQuit.store(true);
  {
    // A game thread waiting for a display toggle goes on to its end.
    std::lock_guard<std::mutex> guard(toggleLock_);
    toggleCancelled_ = true;
  }
  toggleWake_.notify_all();
  game_.Join();
  {
    std::lock_guard<std::mutex> guard(DisplayLock());
    display_.DisplayRelease();
  }
  bDisplayReady.store(0);
  SDL_DestroyWindow(window_);
  SettleX11Requests();
  window_ = nullptr;
  windowGone_ = true;
  if (timeline_) timeline_->SetRecorder(nullptr);
  LogMessage("WM_DESTROY");
}

void CSdlPlatform::PostOwnEvent(uint32_t type) {
  if (!eventBase_) return;
  SDL_Event e;
  SDL_zero(e);
  e.type = eventBase_ + type;
  SDL_PushEvent(&e);
}

void CSdlPlatform::MouseMovedTo(int wx, int wy) {
  SPictureRect r = display_.WindowPicture();
  if (r.w <= 0 || r.h <= 0) return;
  cursorX_.store(FloorDiv(static_cast<long>(wx - r.x) * SCREEN_WIDTH, r.w));
  cursorY_.store(FloorDiv(static_cast<long>(wy - r.y) * SCREEN_HEIGHT, r.h));
  if (recording_) FeedCursor();
}

void CSdlPlatform::TrackPointerOutside() {
  int gx = 0, gy = 0;
  if (window_ && globalPointer && globalPointer(gx, gy)) {
    int wx = 0, wy = 0;
    SDL_GetWindowPosition(window_, &wx, &wy);
    MouseMovedTo(gx - wx, gy - wy);
    return;
  }
  // Somewhere outside the picture: the steering puts it back in its box.
  cursorX_.store(-1);
  cursorY_.store(-1);
  if (recording_) FeedCursor();
}

void CSdlPlatform::WarpCursor() {
  // Never take the pointer away from another application.
  if (!window_ || !foreground_.load()) return;
  SPictureRect r = display_.WindowPicture();
  // The centre of the client pixel, in window coordinates.
  int wx = r.x + static_cast<int>((2L * warpX_.load() + 1) * r.w / (2 * SCREEN_WIDTH));
  int wy = r.y + static_cast<int>((2L * warpY_.load() + 1) * r.h / (2 * SCREEN_HEIGHT));
  SDL_WarpMouseInWindow(window_, wx, wy);
}

void CSdlPlatform::UpdateCursorShape() {
  // Hidden only over the active game in play; an inactive application, or
  // one whose display is being rebuilt, shows the normal pointer. A recorded
  // or replayed game asks the window itself, not the game's flags.
  bool active = timeline_ ? focused_ && !minimised_ : bAppActive.load() && foreground_.load();
  bool hide = active && bDisplayReady.load() && !bMenuCursor.load();
  int want = hide ? SDL_DISABLE : SDL_ENABLE;
  if (want == cursorShown_) return;
  SDL_ShowCursor(want);
  cursorShown_ = want;
}

void CSdlPlatform::SaveScreenshot() {
  char stamp[32];
  std::time_t now = std::time(nullptr);
  std::tm local;
  localtime_r(&now, &local);
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  std::string path = PlayerFilePath(std::string("screenshot-") + stamp + ".png");
  struct stat st;
  for (int n = 2; ::stat(path.c_str(), &st) == 0; ++n)
    path = PlayerFilePath(std::string("screenshot-") + stamp + "-" + std::to_string(n) + ".png");
  if (display_.SaveScreenshot(path))
    std::printf("zandrel: screenshot saved to %s\n", path.c_str());
  else
    std::fprintf(stderr, "zandrel: screenshot not saved to %s\n", path.c_str());
  std::fflush(stdout);
}

uint32_t CSdlPlatform::Clock() {
  if (timeline_) return timeline_->Clock();
  return static_cast<uint32_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - processStart).count());
}

void CSdlPlatform::Sleep(uint32_t ms) {
  if (timeline_)
    timeline_->Sleep(ms);
  else if (ms == 0)
    std::this_thread::yield();
  else
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

bool CSdlPlatform::PrepareFrame() { return display_.PrepareFrame(); }

void CSdlPlatform::ShowFrame(const CImage& backBuffer, const uint32_t* redrawMask) {
  display_.ShowFrame(backBuffer, redrawMask);
}

void CSdlPlatform::PostClose() { PostOwnEvent(EVENT_CLOSE); }

void CSdlPlatform::PostSteer() {
  // A recorded game steers on its own thread with the cursor it was given.
  if (timeline_)
    timeline_->PostSteer();
  else
    PostOwnEvent(EVENT_STEER);
}

bool CSdlPlatform::IsForeground() { return timeline_ ? timeline_->IsForeground() : foreground_.load(); }

void CSdlPlatform::GetCursorPos(int& x, int& y) {
  if (timeline_) {
    timeline_->GetCursorPos(x, y);
    return;
  }
  x = cursorX_.load();
  y = cursorY_.load();
}

void CSdlPlatform::SetCursorPos(int x, int y) {
  if (timeline_) {
    timeline_->SetCursorPos(x, y);
    // A replay leaves the viewer's pointer alone.
    if (!recording_) return;
  } else {
    cursorX_.store(x);
    cursorY_.store(y);
  }
  warpX_.store(x);
  warpY_.store(y);
  if (std::this_thread::get_id() == mainThread_)
    WarpCursor();
  else if (!warpPending_.exchange(true))
    PostOwnEvent(EVENT_WARP);
}

CGameThread CSdlPlatform::StartHelperThread(std::function<void()> body) {
  return timeline_ ? timeline_->StartHelperThread(std::move(body)) : CPlatform::StartHelperThread(std::move(body));
}

void CSdlPlatform::JoinHelperThread(CGameThread& thread) {
  if (timeline_)
    timeline_->JoinHelperThread(thread);
  else
    CPlatform::JoinHelperThread(thread);
}
