#include "core/game_thread.h"

#include <memory>

#include "app/startup.h"
#include "menus/menu.h"

void game_main() {
  StartupObjects();
  if (!PlayLogos()) return;  // closed during the logos: nothing is saved
  // A close during loading is seen by the main loop's first pass.
  LoadEverything();
  std::unique_ptr<CMenu> menu = CreateMenu();
  MainLoop(*menu);
  Shutdown(std::move(menu));
}
