/*
 * Mounts the player folder on Emscripten's IDBFS, whose transfers finish in callbacks; their
 * progress is kept in Module.zandrelSync. WebLoadPlayerFolder creates that state, so it comes
 * before any save, and its emscripten_sleep gives the browser the turns it needs to finish
 * reading.
 */
#include "platform/web/web_files.h"

#include <emscripten.h>

const char* const kWebPlayerFolder = "/player";

EM_JS(void, zandrel_mount_player_folder, (const char* folder), {
  var path = UTF8ToString(folder);
  Module.zandrelSync = { busy: true, again: false, loaded: false, failed: false };
  try { FS.mkdir(path); } catch (e) {}
  FS.mount(IDBFS, {}, path);
  FS.syncfs(true, function(err) {
    if (err) console.warn('web: the saved player files could not be read: ' + err);
    Module.zandrelSync.busy = false;
    // Set after a failed read too, or WebLoadPlayerFolder would wait for ever.
    Module.zandrelSync.loaded = true;
  });
});

EM_JS(int, zandrel_player_folder_loaded, (), { return Module.zandrelSync.loaded ? 1 : 0; });

EM_JS(void, zandrel_sync_player_folder, (), {
  var s = Module.zandrelSync;
  if (!s || !s.loaded) return;
  if (s.busy) {
    // Three saves during one write set this flag three times but cause one further write, which
    // carries them all.
    s.again = true;
    return;
  }
  function write() {
    s.busy = true;
    s.again = false;
    FS.syncfs(false, function(err) {
      s.busy = false;
      if (err) console.warn('web: the player files could not be saved: ' + err);
      if (s.again) {
        write();
        return;
      }
      if (Module.zandrelSaved) Module.zandrelSaved();
    });
  }
  write();
});

EM_JS(int, zandrel_player_folder_synced, (), {
  var s = Module.zandrelSync;
  return s && s.loaded && !s.busy && !s.again ? 1 : 0;
});

void WebLoadPlayerFolder() {
  zandrel_mount_player_folder(kWebPlayerFolder);
  while (!zandrel_player_folder_loaded()) emscripten_sleep(10);
}

void WebPlayerFileSaved() { zandrel_sync_player_folder(); }

bool WebPlayerFolderSynced() { return zandrel_player_folder_synced() != 0; }
