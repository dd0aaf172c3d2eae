// The page's entry point: the player folder from IndexedDB, the log to the
// browser's console, the data set the page preloaded at /FX, then the game
// on the browser's thread.
#include <emscripten.h>

#include <cstdio>

#include "core/log.h"
#include "platform/files.h"
#include "platform/sdl/audio_device.h"
#include "platform/web/web_files.h"
#include "platform/web/web_platform.h"

int main() {
  WebLoadPlayerFolder();
  SetPlayerFolder(kWebPlayerFolder);
  SetFileWrittenHook(WebPlayerFileSaved);
  // The console is the page's log.
  LogOpen("/dev/stdout");
  SetDataRoot("/");
  // Without an audio device the game runs silent. The browser holds the
  // sound until the first key or click.
  InstallSdlAudioOutput();
  int code;
  {
    CWebPlatform platform;
    SetPlatform(&platform);
    code = platform.Run();
    SetPlatform(nullptr);
  }
  UninstallSdlAudioOutput();
  // The game's last saves are on their way to IndexedDB; the page says so
  // once they are there.
  while (!WebPlayerFolderSynced()) emscripten_sleep(20);
  std::printf("web: the game has ended\n");
  std::fflush(stdout);
  EM_ASM({ if (Module.zandrelEnded) Module.zandrelEnded(); });
  return code;
}
