// JavaScript that SDL's browser backend calls without asking the linker for
// it: zandrel_keep_sdl_helpers (called once by the page's platform) pulls it in.
mergeInto(LibraryManager.library, {
  zandrel_keep_sdl_helpers__deps: ['$autoResumeAudioContext', '$dynCall'],
  zandrel_keep_sdl_helpers: function() {}
});
