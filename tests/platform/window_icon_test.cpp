// The window's icon at every size of the desktop icon set: compiled in from
// the data build, and handed to an X11 window whole (on a private Xvfb).
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_syswm.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/sdl/window_icon.h"

extern char** environ;

namespace {

const int kDesktopSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

TEST(WindowIcon, EverySizeOfTheIconSetIsCompiledIn) {
  SWindowIconSet set = WindowIconSet();
#ifndef ZANDREL_WINDOW_ICON_BUILT
  EXPECT_EQ(set.count, 0);
  GTEST_SKIP() << "built without the data set";
#endif
  ASSERT_EQ(set.count, static_cast<int>(std::size(kDesktopSizes)));
  for (int i = 0; i < set.count; ++i) {
    const SWindowIconPixels& icon = set.icons[i];
    EXPECT_EQ(icon.width, kDesktopSizes[i]);
    EXPECT_EQ(icon.height, kDesktopSizes[i]);
    ASSERT_NE(icon.argb, nullptr);
    // Transparent corners around an opaque badge, at every size.
    EXPECT_EQ(icon.argb[0] >> 24, 0u) << icon.width;
    const int mid = icon.width / 2;
    EXPECT_EQ(icon.argb[mid * icon.width + mid] >> 24, 255u) << icon.width;
  }
  // The one icon for window systems that take one is the 64 px picture.
  EXPECT_EQ(WindowIconPixels(), &set.icons[5]);
}

// An X server of the test's own, closed when the test ends.
class CPrivateXServer {
public:
  CPrivateXServer() {
    display_ = ":" + std::to_string(300 + getpid() % 600);
    const char* argv[] = {"Xvfb", display_.c_str(), "-screen", "0", "640x480x24", "-nolisten", "tcp", nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    if (posix_spawnp(&pid_, "Xvfb", &actions, nullptr, const_cast<char**>(argv), environ) != 0) pid_ = 0;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~CPrivateXServer() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  bool Started() const { return pid_ > 0; }
  const std::string& Display() const { return display_; }

private:
  std::string display_;
  pid_t pid_ = 0;
};

#if defined(ZANDREL_WINDOW_ICON_BUILT) && defined(SDL_VIDEO_DRIVER_X11)
// Runs in a child of the test: X11 brings in libdbus, which keeps an
// allocation until the process ends, and the child leaves with _exit before
// the leak check that would report it.
void CheckIconSizesOnX11() {
  CPrivateXServer server;
  if (!server.Started()) GTEST_SKIP() << "no Xvfb";
  const char* oldDisplay = std::getenv("DISPLAY");
  const std::string saved = oldDisplay ? oldDisplay : "";
  setenv("DISPLAY", server.Display().c_str(), 1);
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
  // The server takes a moment to listen: a generous deadline.
  bool up = false;
  for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
       !up && std::chrono::steady_clock::now() < end;) {
    up = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    if (!up) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  if (!up) {
    if (oldDisplay) setenv("DISPLAY", saved.c_str(), 1); else unsetenv("DISPLAY");
    GTEST_SKIP() << "the private X server did not answer: " << SDL_GetError();
  }
  SDL_Window* window = SDL_CreateWindow("icon", 0, 0, 64, 48, SDL_WINDOW_HIDDEN);
  ASSERT_NE(window, nullptr) << SDL_GetError();
  EXPECT_TRUE(SetWindowIcon(window));

  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  ASSERT_TRUE(SDL_GetWindowWMInfo(window, &info));
  ASSERT_EQ(info.subsystem, SDL_SYSWM_X11);
  void* xlib = SDL_LoadObject("libX11.so.6");
  ASSERT_NE(xlib, nullptr);
  using InternAtom = Atom (*)(Display*, const char*, Bool);
  using GetProperty = int (*)(Display*, Window, Atom, long, long, Bool, Atom, Atom*, int*, unsigned long*,
                              unsigned long*, unsigned char**);
  using Free = int (*)(void*);
  using Sync = int (*)(Display*, Bool);
  auto internAtom = reinterpret_cast<InternAtom>(SDL_LoadFunction(xlib, "XInternAtom"));
  auto getProperty = reinterpret_cast<GetProperty>(SDL_LoadFunction(xlib, "XGetWindowProperty"));
  auto xfree = reinterpret_cast<Free>(SDL_LoadFunction(xlib, "XFree"));
  auto sync = reinterpret_cast<Sync>(SDL_LoadFunction(xlib, "XSync"));
  ASSERT_TRUE(internAtom && getProperty && xfree && sync);
  Display* display = info.info.x11.display;
  sync(display, False);
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  ASSERT_EQ(getProperty(display, info.info.x11.window, internAtom(display, "_NET_WM_ICON", False), 0, 1 << 24, False,
                        AnyPropertyType, &type, &format, &count, &after, &data),
            Success);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(format, 32);
  // Width, height and the pixels, icon after icon.
  std::vector<int> sizes;
  const unsigned long* words = reinterpret_cast<const unsigned long*>(data);
  SWindowIconSet set = WindowIconSet();
  for (unsigned long at = 0; at + 2 <= count;) {
    const unsigned long w = words[at], h = words[at + 1];
    sizes.push_back(static_cast<int>(w));
    EXPECT_EQ(w, h);
    const size_t k = sizes.size() - 1;
    // Xlib hands 32-bit items back in longs, sign-extended.
    if (k < static_cast<size_t>(set.count) && at + 2 + w * h <= count) {
      EXPECT_EQ(static_cast<uint32_t>(words[at + 2 + w * h / 2 + w / 2]), set.icons[k].argb[w * h / 2 + w / 2]) << w;
    }
    at += 2 + w * h;
  }
  xfree(data);
  EXPECT_EQ(sizes, std::vector<int>(std::begin(kDesktopSizes), std::end(kDesktopSizes)));
  SDL_UnloadObject(xlib);
  SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
  if (oldDisplay) setenv("DISPLAY", saved.c_str(), 1); else unsetenv("DISPLAY");
}
#endif

TEST(WindowIcon, AnX11WindowGetsEverySize) {
#if !defined(ZANDREL_WINDOW_ICON_BUILT) || !defined(SDL_VIDEO_DRIVER_X11)
  GTEST_SKIP() << "no icon or no X11 in this SDL";
#else
  std::fflush(stdout);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    CheckIconSizesOnX11();  // its failures are printed as they happen
    std::fflush(stdout);
    _exit(::testing::Test::HasFailure() ? 1 : ::testing::Test::IsSkipped() ? 77 : 0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "the child ended on signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "no Xvfb, or it did not answer";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the child's failures are above";
#endif
}

}  // namespace
