// The page around the game: download progress, full screen, the line that
// tells how to play, and the sound held until the first key or click.
(function () {
  'use strict';
  var stage = document.getElementById('stage');
  var canvas = document.getElementById('canvas');
  var loading = document.getElementById('loading');
  var loadingText = document.getElementById('loading-text');
  var barFill = document.getElementById('bar-fill');
  var help = document.getElementById('help');

  function toggleFullScreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen();
    } else if (stage.requestFullscreen) {
      stage.requestFullscreen().catch(function () {});
    }
    canvas.focus();
  }
  document.getElementById('fullscreen').addEventListener('click', toggleFullScreen);

  // Browsers hold audio until the page is used; the first key or click lets it go.
  function resumeSound() {
    var sdl = window.Module && Module.SDL2;
    if (sdl && sdl.audioContext && sdl.audioContext.state !== 'running') sdl.audioContext.resume();
  }
  ['keydown', 'mousedown', 'touchstart'].forEach(function (type) {
    window.addEventListener(type, resumeSound, true);
  });

  var helpLines = {
    GAME_PROCESS: 'Arrows walk and jump, Space throws a bomb, Escape pauses. The mouse steers too: push it left or right, left button throws, right button jumps.',
    SELECT_LEVEL: 'Left and Right choose the level, Space or Enter plays it, Escape goes back.'
  };
  var defaultHelp = help.textContent;

  window.Module = {
    canvas: canvas,
    print: function (text) { console.log(text); },
    printErr: function (text) { console.warn(text); },
    setStatus: function (text) {
      // "Downloading data... (loaded/total)" while the data set arrives.
      var m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text || '');
      if (m) {
        var part = Math.min(1, parseFloat(m[1]) / parseFloat(m[2]));
        barFill.style.width = (part * 100).toFixed(1) + '%';
        loadingText.textContent = 'Loading Zandrel… ' + Math.round(part * 100) + '%';
      } else if (text) {
        loadingText.textContent = text;
      }
    },
    // Everything has arrived (the code and the data set): the game starts.
    onRuntimeInitialized: function () {
      barFill.style.width = '100%';
      loading.classList.add('done');
      canvas.focus();
    },
    // When the last frames were shown (performance.now()), newest last.
    zandrelFrameTimes: [],
    zandrelFrameShown: function () {
      var t = Module.zandrelFrameTimes;
      t.push(performance.now());
      if (t.length > 4096) t.splice(0, t.length - 2048);
    },
    zandrelToggleFullScreen: toggleFullScreen,
    zandrelForm: function (name) { help.textContent = helpLines[name] || defaultHelp; },
    zandrelEnded: function () {
      loading.classList.remove('done');
      barFill.parentNode.style.display = 'none';
      loadingText.textContent = 'The game has ended. Reload the page to play again.';
    }
  };
  // What the game saves at its end is saved whenever the page is hidden: a
  // closed or reloaded tab never lets the game end.
  function savePlayerFiles() {
    if (window.Module && Module.calledRun && Module._zandrel_web_save_player_files) Module._zandrel_web_save_player_files();
  }
  document.addEventListener('visibilitychange', function () { if (document.hidden) savePlayerFiles(); });
  window.addEventListener('pagehide', savePlayerFiles);
  window.addEventListener('error', function (e) { loadingText.textContent = 'The game stopped: ' + e.message; });
  canvas.addEventListener('mousedown', function () { canvas.focus(); });
})();
