#include "platform/web/web_platform.h"

#include <emscripten.h>
#include <emscripten/fiber.h>

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <vector>

#include "app/startup.h"
#include "core/game_thread.h"
#include "core/globals.h"
#include "core/input.h"
#include "core/log.h"
#include "graphics/screen.h"
#include "hints/game_events.h"
#include "menus/menu.h"
#include "platform/files.h"
#include "platform/sdl/sdl_keys.h"
#include "save/game_property.h"

// Resumes at the display's next refresh; a hidden page paints none, so a
// timer wakes the game there.
EM_JS(void, zandrel_wait_frame, (), {
  Asyncify.handleSleep(function(wakeUp) {
    var done = false;
    function go() {
      if (done) return;
      done = true;
      wakeUp();
    }
    requestAnimationFrame(go);
    setTimeout(go, 100);
  });
});

EM_JS(void, zandrel_page_call, (const char* name), {
  var f = Module[UTF8ToString(name)];
  if (typeof f === 'function') f();
});

EM_JS(int, zandrel_page_hidden, (), { return document.hidden ? 1 : 0; });

// A closed tab never lets the game end and save as a closed window does: the
// page calls this when it is hidden (which comes first when a tab is closed
// or reloaded) and writes what the game's end would. Called between two
// turns of the game, which stands at one of its sleeps.
extern "C" EMSCRIPTEN_KEEPALIVE void zandrel_web_save_player_files() {
  // Before the main loop nothing the player did needs saving.
  if (!RunningMenu() || bQuit.load()) return;
  pGameEvents->WriteHints();
  pGameProperty->Save();
}

// library_web.js: what SDL's JavaScript needs.
extern "C" void zandrel_keep_sdl_helpers();

namespace {

// Floor division: positions left of or above the picture stay negative.
int FloorDiv(long a, long b) { return static_cast<int>(a >= 0 ? a / b : -((-a + b - 1) / b)); }

// Sleep(0) gives the browser a turn only this long after the last one: a
// zero timeout costs a few milliseconds each time.
constexpr double kYieldGapMs = 4.0;

}  // namespace

// The loading helper's fiber. Only the game's own context waits in real
// time (the browser's sleeps); the helper hands its turn back to it at each
// of its sleeps and is run again once its wake time has come.
struct CWebPlatform::SFibers {
  enum class EState { Running, Sleeping, Done };
  emscripten_fiber_t driver{}, helper{};
  std::vector<char> driverUnwind = std::vector<char>(256 * 1024);
  std::vector<char> helperStack, helperUnwind;
  bool driverReady = false;
  bool active = false;
  bool inHelper = false;
  EState helperState = EState::Done;
  uint32_t helperWake = 0;
  std::function<void()> body;
};

CWebPlatform::CWebPlatform()
    : pads_([](uint32_t bit, bool down) { OnPadKey(bit, down); }), start_(emscripten_get_now()) {
  display_.onFrameReady = [this] { framePending_ = true; };
}

CWebPlatform::~CWebPlatform() {
  pads_.Stop();
  delete fibers_;
}

bool CWebPlatform::Open() {
  zandrel_keep_sdl_helpers();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    LogMessageFormat("ERROR: no video (%s)", SDL_GetError());
    return false;
  }
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  // The page scales the canvas: the window stays 640x480 and windowed.
  window_ = SDL_CreateWindow("Zandrel", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, SCREEN_WIDTH, SCREEN_HEIGHT,
                             SDL_WINDOW_SHOWN);
  if (!window_) {
    LogMessageFormat("ERROR: the window was not created (%s)", SDL_GetError());
    return false;
  }
  bWindowed.store(1);
  bAppActive.store(1);
  visible_ = !zandrel_page_hidden();
  EDisplayStep failed;
  {
    std::lock_guard<std::mutex> guard(DisplayLock());
    failed = display_.DisplayInit(window_);
  }
  if (failed != EDisplayStep::None) {
    LogMessage(DisplayStepFailureText(failed));
    return false;
  }
  bDisplayReady.store(1);
  SetActive(focused_, visible_);
  pads_.SetFocus(focused_ && visible_);
  pads_.Start();
  return true;
}

int CWebPlatform::Run() {
  if (Open()) GameThreadProc(nullptr);
  bQuit.store(true);
  {
    std::lock_guard<std::mutex> guard(DisplayLock());
    display_.DisplayRelease();
  }
  bDisplayReady.store(0);
  if (window_) SDL_DestroyWindow(window_);
  window_ = nullptr;
  LogMessage("WM_DESTROY");
  return 0;
}

uint32_t CWebPlatform::Clock() { return static_cast<uint32_t>(emscripten_get_now() - start_); }

void CWebPlatform::Sleep(uint32_t ms) {
  SFibers* f = fibers_;
  if (f && f->active && f->inHelper) {
    // The helper's turn ends here; the game's context runs it again when
    // its wake time has come.
    f->helperWake = Clock() + ms;
    f->helperState = SFibers::EState::Sleeping;
    f->inHelper = false;
    emscripten_fiber_swap(&f->helper, &f->driver);
    return;
  }
  uint32_t wake = Clock() + ms;
  if (!f || !f->active) {
    YieldToBrowser(ms);
    return;
  }
  // Whoever wakes first goes first; on a tie the game thread.
  bool yielded = false;
  for (;;) {
    uint32_t now = Clock();
    if (f->helperState == SFibers::EState::Sleeping && f->helperWake <= now && f->helperWake < wake) {
      f->helperState = SFibers::EState::Running;
      f->inHelper = true;
      emscripten_fiber_swap(&f->driver, &f->helper);
      continue;
    }
    if (static_cast<int32_t>(now - wake) >= 0 && (yielded || ms == 0)) break;
    uint32_t until = wake;
    if (f->helperState == SFibers::EState::Sleeping && static_cast<int32_t>(f->helperWake - until) < 0)
      until = f->helperWake;
    YieldToBrowser(static_cast<int32_t>(until - now) > 0 ? until - now : 0);
    yielded = true;
  }
}

void CWebPlatform::YieldToBrowser(uint32_t ms) {
  double now = emscripten_get_now();
  if (framePending_) {
    zandrel_wait_frame();
    framePending_ = false;
    display_.Present(false);
    // The page keeps the times of the last frames (frame rate figures).
    EM_ASM({ if (Module.zandrelFrameShown) Module.zandrelFrameShown(); });
    if (!firstMenuFrame_ && form_ == "MAIN_MENU") {
      firstMenuFrame_ = true;
      std::printf("web: first menu frame at %u ms\n", Clock());
      std::fflush(stdout);
    }
  } else if (ms == 0 && now - lastYield_ < kYieldGapMs) {
    Pump();
    return;
  } else {
    emscripten_sleep(ms);
  }
  lastYield_ = emscripten_get_now();
  Pump();
}

void CWebPlatform::Pump() {
  SDL_Event event;
  while (SDL_PollEvent(&event)) HandleEvent(event);
  if (steerPending_) {
    steerPending_ = false;
    OnSteer(cursorX_, cursorY_);
  }
  ReportForm();
}

void CWebPlatform::ReportForm() {
  CMenu* menu = RunningMenu();
  std::string form = menu ? menu->GetFormName() : "";
  if (form == form_) return;
  form_ = form;
  // The page shows its how-to-play line for the form the game is in.
  EM_ASM({ if (Module.zandrelForm) Module.zandrelForm(UTF8ToString($0)); }, form_.c_str());
}

void CWebPlatform::SetActive(bool focused, bool visible) {
  bool was = focused_ && visible_;
  focused_ = focused;
  visible_ = visible;
  bool now = focused_ && visible_;
  // A hidden page is a minimised window: no frames drawn.
  bAppActive.store(visible_ ? 1 : 0);
  if (was == now) return;
  pads_.SetFocus(now);
  // A hidden tab pauses the game as a lost focus does.
  OnActivateApp(now);
}

void CWebPlatform::HandleEvent(const SDL_Event& e) {
  if (pads_.HandleEvent(e)) return;
  switch (e.type) {
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED: SetActive(true, visible_); break;
        case SDL_WINDOWEVENT_FOCUS_LOST: SetActive(false, visible_); break;
        case SDL_WINDOWEVENT_HIDDEN:
        case SDL_WINDOWEVENT_MINIMIZED: SetActive(focused_, false); break;
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED: SetActive(focused_, true); break;
        case SDL_WINDOWEVENT_EXPOSED: display_.Present(true); break;
        default: break;
      }
      break;
    case SDL_KEYDOWN: {
      SDL_Scancode sc = e.key.keysym.scancode;
      bool alt = (e.key.keysym.mod & KMOD_ALT) != 0;
      if (alt && (sc == SDL_SCANCODE_RETURN || sc == SDL_SCANCODE_KP_ENTER)) {
        if (!e.key.repeat) zandrel_page_call("zandrelToggleFullScreen");
        break;
      }
      // Keys pressed with Alt belong to the browser, not to the game.
      if (alt) break;
      if (uint32_t vk = VirtualKeyFromSdl(e.key.keysym)) {
        if (sc > SDL_SCANCODE_UNKNOWN && sc < SDL_NUM_SCANCODES) pressedVk_[sc] = vk;
        OnKey(vk, true);
      }
      break;
    }
    case SDL_KEYUP: {
      SDL_Scancode sc = e.key.keysym.scancode;
      uint32_t vk = 0;
      if (sc > SDL_SCANCODE_UNKNOWN && sc < SDL_NUM_SCANCODES) std::swap(vk, pressedVk_[sc]);
      if (!vk) vk = VirtualKeyFromSdl(e.key.keysym);
      if (vk) OnKey(vk, false);
      break;
    }
    case SDL_MOUSEMOTION:
      // In play the game puts the cursor back in the middle of its box after
      // each step, which a page cannot do with the pointer: the pointer's
      // moves count from where the game put the cursor, as they would after
      // the desktop's warp.
      if (!bMenuCursor.load())
        MouseMovedBy(e.motion.xrel, e.motion.yrel);
      else
        MouseMovedTo(e.motion.x, e.motion.y);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (bMenuCursor.load()) MouseMovedTo(e.button.x, e.button.y);
      bool down = e.type == SDL_MOUSEBUTTONDOWN;
      if (e.button.button == SDL_BUTTON_LEFT)
        OnLeftButton(down);
      else if (e.button.button == SDL_BUTTON_RIGHT)
        OnRightButton(down);
      break;
    }
    default: break;
  }
}

void CWebPlatform::MouseMovedTo(int wx, int wy) {
  SPictureRect r = display_.WindowPicture();
  if (r.w <= 0 || r.h <= 0) return;
  cursorX_ = FloorDiv(static_cast<long>(wx - r.x) * SCREEN_WIDTH, r.w);
  cursorY_ = FloorDiv(static_cast<long>(wy - r.y) * SCREEN_HEIGHT, r.h);
}

void CWebPlatform::MouseMovedBy(int dx, int dy) {
  SPictureRect r = display_.WindowPicture();
  if (r.w <= 0 || r.h <= 0) return;
  cursorX_ = std::clamp(cursorX_ + static_cast<int>(static_cast<long>(dx) * SCREEN_WIDTH / r.w), 0, SCREEN_WIDTH - 1);
  cursorY_ = std::clamp(cursorY_ + static_cast<int>(static_cast<long>(dy) * SCREEN_HEIGHT / r.h), 0, SCREEN_HEIGHT - 1);
}

bool CWebPlatform::PrepareFrame() { return display_.PrepareFrame(); }

void CWebPlatform::ShowFrame(const CImage& backBuffer, const uint32_t* redrawMask) {
  display_.ShowFrame(backBuffer, redrawMask);
}

// The game ends on its own by returning from its loop, which ends Run.
void CWebPlatform::PostClose() {}
void CWebPlatform::PostSteer() { steerPending_ = true; }
bool CWebPlatform::IsForeground() { return focused_ && visible_; }

void CWebPlatform::GetCursorPos(int& x, int& y) {
  x = cursorX_;
  y = cursorY_;
}

// A page cannot move the pointer: the game's cursor moves, and in play the
// pointer's next moves count from there.
void CWebPlatform::SetCursorPos(int x, int y) {
  cursorX_ = x;
  cursorY_ = y;
}

CGameThread CWebPlatform::StartHelperThread(std::function<void()> body) {
  if (!fibers_) fibers_ = new SFibers;
  SFibers* f = fibers_;
  if (f->active) {
    // One helper at a time: a second one runs to its end at once.
    body();
    return CGameThread();
  }
  if (!f->driverReady) {
    emscripten_fiber_init_from_current_context(&f->driver, f->driverUnwind.data(), f->driverUnwind.size());
    f->driverReady = true;
  }
  f->body = std::move(body);
  f->helperStack.assign(1024 * 1024, 0);
  f->helperUnwind.assign(256 * 1024, 0);
  emscripten_fiber_init(
      &f->helper,
      [](void* arg) {
        auto* fibers = static_cast<SFibers*>(arg);
        fibers->body();
        fibers->helperState = SFibers::EState::Done;
        fibers->inHelper = false;
        // Never resumed: the join frees it.
        emscripten_fiber_swap(&fibers->helper, &fibers->driver);
      },
      f, f->helperStack.data(), f->helperStack.size(), f->helperUnwind.data(), f->helperUnwind.size());
  f->active = true;
  // The helper goes first, up to its first sleep.
  f->helperState = SFibers::EState::Running;
  f->inHelper = true;
  emscripten_fiber_swap(&f->driver, &f->helper);
  return CGameThread();
}

void CWebPlatform::JoinHelperThread(CGameThread& thread) {
  SFibers* f = fibers_;
  if (f && f->active) {
    // The game waits outside the turns: the helper's sleeps alone count now.
    while (f->helperState != SFibers::EState::Done) {
      uint32_t now = Clock();
      if (static_cast<int32_t>(f->helperWake - now) <= 0) {
        f->helperState = SFibers::EState::Running;
        f->inHelper = true;
        emscripten_fiber_swap(&f->driver, &f->helper);
      } else {
        YieldToBrowser(f->helperWake - now);
      }
    }
    f->active = false;
    f->body = nullptr;
    f->helperStack.clear();
    f->helperStack.shrink_to_fit();
    f->helperUnwind.clear();
    f->helperUnwind.shrink_to_fit();
  }
  thread.Join();
}
