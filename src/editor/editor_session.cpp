/*
 * Runs the level editor on top of the menu: it reads or creates a level, loops over input, view
 * and drawing, and saves the result as a binary file with a text copy. Each turn of the loop polls
 * the keys and mouse, lets the view edit the model and return a request, then acts on that request
 * before presenting the frame. Test plays borrow the menu's own level and campaign caption, so
 * every successful BeginPlay must be followed by EndPlay. The two session functions at the end
 * start from paths stored beforehand by their setters.
 */
#include "editor/editor_session.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

#include "assets/resources.h"
#include "audio/sound.h"
#include "core/cp1251.h"
#include "core/globals.h"
#include "core/input.h"
#include "core/log.h"
#include "editor/editor_art.h"
#include "editor/editor_model.h"
#include "editor/editor_view.h"
#include "game/asset_names.h"
#include "game/level.h"
#include "graphics/screen.h"
#include "level_text.h"
#include "menus/menu.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "resources/pack.h"
#include "resources/properties.h"

namespace fs = std::filesystem;

namespace {

constexpr uint32_t kEditorFrameSleepMs = 10;
constexpr const char* kFormGame = "GAME_PROCESS";
constexpr const char* kFormHints = "HINTS";

// Set before the matching session runs. An empty editorFile makes RunEditorSession choose a free
// name.
std::string editorFile;
std::string playLevelFile;

// The keys whose presses the editor reads, polled once a frame.
constexpr uint32_t kWatchedKeys[] = {0x09, 0x1B, 0x74, 0xBB, 0xBD, 0xDB, 0xDD, 'G', 'L', 'M', 'P', 'R', 'S', 'V', 'Y',
                                     'Z', '1', '2', '3', '4', '5', '6', '7', '8', '9'};

// Fails when the file cannot be opened; an empty file gives true and no bytes.
bool ReadFileBytes(const std::string& path, std::vector<uint8_t>& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

// Writes a temporary file beside the target and renames it over the target, so the old file stays
// whole until the new one is complete. The same folder keeps the rename on one file system.
bool WriteAtomically(const fs::path& path, const void* data, size_t size, std::string& why) {
  fs::path temp = path;
  temp += ".tmp";
  std::FILE* f = std::fopen(temp.string().c_str(), "wb");
  if (!f) {
    why = temp.string() + ": " + std::strerror(errno);
    return false;
  }
  bool ok = std::fwrite(data, 1, size, f) == size;
  // Closing flushes the buffer, so a full disk may only show up here. fclose stands first in the
  // condition so that the file is closed even after a short write.
  ok = std::fclose(f) == 0 && ok;
  std::error_code ec;
  if (ok) fs::rename(temp, path, ec);
  if (!ok || ec) {
    // The reason is put together before the removal below, which overwrites ec.
    why = path.string() + ": " + (ec ? ec.message() : std::string("write failed"));
    fs::remove(temp, ec);
    return false;
  }
  return true;
}

// A level file, or its text form when the name ends in ".txt"; a new level
// when the file is not there.
// `foreign`: the file is there but is no level, so saving must not replace it.
SLevelFile ReadEditorLevel(const std::string& path, std::string& note, bool& foreign) {
  foreign = false;
  SLevelFile level = NewEditorLevel();
  std::vector<uint8_t> bytes;
  if (path.empty() || !ReadFileBytes(path, bytes)) {
    note = "НОВЫЙ УРОВЕНЬ"_cp1251;
    LogFormat("editor: new level %s", path.c_str());
    return level;
  }
  // The text parser reports errors by throwing. In that case level is still the plain new level
  // made above.
  if (fs::path(path).extension() == ".txt") {
    try {
      return ParseLevelText(std::string(bytes.begin(), bytes.end()), path);
    } catch (const std::exception& e) {
      LogFormat("editor: %s", e.what());
      note = "ФАЙЛ НЕ ПРОЧИТАН: НОВЫЙ УРОВЕНЬ"_cp1251;
      foreign = true;
      return level;
    }
  }
  SLevelFile read;
  ELevelRead result = ReadLevelFile(bytes.data(), bytes.size(), read);
  if (result == ELevelRead::WrongMagic) {
    LogFormat("editor: %s is not a QXLSCR10 level: a new level instead", path.c_str());
    note = "ФАЙЛ НЕ УРОВЕНЬ: НОВЫЙ УРОВЕНЬ"_cp1251;
    foreign = true;
    return level;
  }
  // A short file still counts as a level: foreign stays false, so a save may replace it.
  if (result == ELevelRead::Short) LogFormat("editor: %s is short: the rest reads as empty", path.c_str());
  return read;
}

SLevelCheckOptions EditorCheckOptions() {
  // Without the loaded properties the checker runs on its default options.
  return pprAll ? LevelCheckOptionsFrom(*pprAll) : SLevelCheckOptions();
}

// A file of the open set's levels by its number, from others.pack.
bool CampaignLevel(int32_t fileNumber, SLevelFile& level) {
  CPack* pack = pResources ? pResources->GetOthersPack() : nullptr;
  if (!pack) return false;
  char entry[64];
  std::snprintf(entry, sizeof entry, kLevelFileFormat, fileNumber);
  const int index = pack->FindFile(entry);
  if (index < 0) return false;
  // Starts from a blank level so nothing the caller had in it survives. A short entry is accepted;
  // only a wrong magic is refused.
  level = SLevelFile();
  return ReadLevelFile(pack->GetFileData(index), pack->GetFileSize(index), level) != ELevelRead::WrongMagic;
}

// The first free "levels/NAME.qxlscr10" of the player folder.
std::string FreeLevelPath(const std::string& stem) {
  // The first try has no number: "level007.qxlscr10", then "level007-2.qxlscr10",
  // "level007-3.qxlscr10". Nothing is created here, so the name stays unreserved until a save.
  for (int n = 1;; ++n) {
    std::string name = stem + (n > 1 ? "-" + std::to_string(n) : std::string()) + ".qxlscr10";
    fs::path p = fs::path(PlayerLevelsFolder()) / name;
    std::error_code ec;
    if (!fs::exists(p, ec)) return p.string();
  }
}

// Edits a copy: the level from the pack is handed over as the start, while saves go to a new file
// among the player's levels. File number 7 gives the stem "level007". A level that cannot be read
// opens as a new one.
void OpenEditorOnCampaignLevel(CMenu& menu, int32_t fileNumber) {
  SLevelFile level;
  if (!CampaignLevel(fileNumber, level)) level = NewEditorLevel();
  char stem[32];
  std::snprintf(stem, sizeof stem, "level%03d", fileNumber);
  RunLevelEditor(menu, FreeLevelPath(stem), &level, "SELECT_LEVEL");
}

}  // namespace

std::string PlayerLevelsFolder() { return PlayerFilePath("levels"); }

// The result differs from the input: "a.qxlscr10" gives "a.txt", and "a.txt" gives "a.level.txt"
// rather than itself.
std::string EditorTextPath(const std::string& path) {
  fs::path p(path);
  if (p.extension() == ".txt") return p.replace_extension(".level.txt").string();
  return p.replace_extension(".txt").string();
}

bool SaveEditorLevel(const std::string& path, const SLevelFile& level, std::string& why) {
  std::error_code ec;
  fs::path p(path);
  // An error here is not reported on its own; the write that follows then fails and supplies the
  // reason.
  if (p.has_parent_path()) fs::create_directories(p.parent_path(), ec);
  const std::vector<uint8_t> bytes = WriteLevelFile(level);
  const std::string text = FormatLevelText(level);
  if (p.extension() == ".txt") {
    // The text form is the level itself here.
    return WriteAtomically(p, text.data(), text.size(), why);
  }
  // True only when both files are written. The binary goes first, so if the text fails, the new
  // binary is already in place.
  return WriteAtomically(p, bytes.data(), bytes.size(), why) &&
         WriteAtomically(EditorTextPath(path), text.data(), text.size(), why);
}

namespace {

// The level on the menu's level, its HUD caption "СВОЙ УРОВЕНЬ", play form on.
// Returns the caption it replaced (put back by EndPlay).
bool BeginPlay(CMenu& menu, const SLevelFile& file, char (&caption)[CAMPAIGN_CAPTION_SIZE]) {
  CLevel* level = menu.level;
  if (!level) return false;
  // The level goes through its file form, so play loads it from the same bytes that a save would
  // write.
  const std::vector<uint8_t> bytes = WriteLevelFile(file);
  level->levelNumber = 0;
  if (!level->LoadLevelData("editor level", bytes.data(), bytes.size())) return false;
  level->ResetGame();
  menu.playedFile = 0;
  // Copied only once loading has succeeded. After a false return the caller's buffer is unset and
  // must not go to EndPlay, which also finds the entry through campaignEntry and so needs it
  // unchanged.
  std::memcpy(caption, menu.campaign[menu.campaignEntry].caption, sizeof caption);
  std::snprintf(menu.campaign[menu.campaignEntry].caption, CAMPAIGN_CAPTION_SIZE, "%s", "СВОЙ УРОВЕНЬ"_cp1251);
  menu.ChangeForm(kFormGame);
  return true;
}

void EndPlay(CMenu& menu, const char (&caption)[CAMPAIGN_CAPTION_SIZE]) {
  LogFormat("editor: play ended in %s", menu.GetFormName());
  std::memcpy(menu.campaign[menu.campaignEntry].caption, caption, sizeof caption);
  // Keeps a bonus request raised during play from carrying over into the menu.
  menu.bonusRequest = false;
}

bool FormIs(const CMenu& menu, const char* name) { return std::strcmp(menu.GetFormName(), name) == 0; }

}  // namespace

void PlayTestLevel(CMenu& menu, const SLevelFile& file, const char* returnForm) {
  char caption[CAMPAIGN_CAPTION_SIZE];
  // When the level cannot be started the form is left as it was.
  if (!BeginPlay(menu, file, caption)) return;
  // Escape (the pause) or the level's end comes back.
  while (!bQuit.load()) {
    // The hints form is passed over: the loop switches straight back to the game form. Any form
    // other than these two ends the test.
    if (FormIs(menu, kFormHints)) {
      menu.ChangeForm(kFormGame);
      continue;
    }
    if (!FormIs(menu, kFormGame)) break;
    menu.PlayLevel();
  }
  // Comes before the form change so that the log names the form in which play ended.
  EndPlay(menu, caption);
  menu.ChangeForm(returnForm);
}

void RunLevelEditor(CMenu& menu, const std::string& path, const SLevelFile* start, const char* returnForm) {
  LogFormat("editor: opened on %s", path.c_str());
  std::string note;
  bool foreign = false;
  // With a start level the file at path is not read, so note stays empty and foreign stays false.
  const SLevelFile first = start ? *start : ReadEditorLevel(path, note, foreign);
  CEditorModel model(EditorCheckOptions());
  model.Load(first);
  std::unique_ptr<CEditorArt> art = std::make_unique<CEditorArt>();
  CEditorView view(model, art.get());
  std::unique_ptr<CScreen> screen = std::make_unique<CScreen>();
  CImage* frame = new CImage;
  frame->Create(EDITOR_SCREEN_WIDTH, EDITOR_SCREEN_HEIGHT, IMG_FORMAT_RGB565);
  CSprite* frameSprite = new CSprite(screen.get(), 0, 0, 0, frame, nullptr, true);
  if (!note.empty()) view.SetMessage(note, screen->GetTime());
  else view.SetMessage(std::string("ФАЙЛ: "_cp1251) + fs::path(path).filename().string(), screen->GetTime());

  // Nothing is lost by leaving until the level differs from how it opened
  // or was last saved.
  std::vector<uint8_t> savedBytes = model.FileBytes();
  bool watchedDown[sizeof kWatchedKeys / sizeof kWatchedKeys[0]] = {};
  // Used on opening and again after each test play. Recording which keys are down now keeps a key
  // still held, such as the Escape that ended play, from counting as a new press in the editor.
  auto enterEditor = [&] {
    bMenuCursor.store(2);
    dwKeys.store(0);
    bMouseClicked.store(0);
    for (size_t i = 0; i < std::size(kWatchedKeys); ++i) watchedDown[i] = KeyIsDown(kWatchedKeys[i]);
  };
  enterEditor();
  CPlatform& platform = Platform();
  while (!bQuit.load()) {
    while (!bDisplayReady.load() && !bQuit.load()) PlatformSleep(100);
    SEditorInput input;
    platform.GetCursorPos(input.mouseX, input.mouseY);
    input.left = bLeftButtonDown.load() != 0;
    input.right = bRightButtonDown.load() != 0;
    input.ctrl = KeyIsDown(VK_CODE_CONTROL) || KeyIsDown(VK_CODE_LCONTROL) || KeyIsDown(VK_CODE_RCONTROL);
    input.shift = KeyIsDown(VK_CODE_SHIFT) || KeyIsDown(VK_CODE_LSHIFT) || KeyIsDown(VK_CODE_RSHIFT);
    for (size_t i = 0; i < std::size(kWatchedKeys); ++i) {
      const bool down = KeyIsDown(kWatchedKeys[i]);
      // Only the change from up to down counts, so a key held over many frames is reported once.
      if (down && !watchedDown[i]) input.pressed.push_back(kWatchedKeys[i]);
      watchedDown[i] = down;
    }
    const uint32_t now = screen->GetTime();
    // Compares whole files rather than keeping a flag, so undoing back to the saved state clears
    // the mark again.
    view.unsaved = model.FileBytes() != savedBytes;
    // Kept from before Frame so that the reach is logged only on the frame that turns the tint on.
    const bool tinted = view.reachTint;
    const EEditorRequest request = view.Frame(input, now);
    if (view.reachTint && !tinted) {
      size_t cells = 0;
      for (uint8_t c : model.Reach()) cells += c != 0;
      LogFormat("editor: the hero's reach shown: %zu cells", cells);
    }
    // Leaves without a recovery copy, even over unsaved edits; that copy is for a closing window,
    // when bQuit is set.
    if (request == EEditorRequest::Quit) break;
    // Problems do not block a save. They are logged and counted in the message.
    if (request == EEditorRequest::Save) {
      std::string why;
      const size_t problems = model.Problems().size();
      // What the editor shows, as `zandrel-tool level check` words it.
      for (const SLevelProblem& p : model.Problems()) LogFormat("editor: problem: %s", FormatProblem(p).c_str());
      if (foreign) why = path + " is not a level: it is left as it is";
      const bool saved = !foreign && SaveEditorLevel(path, model.Level(), why);
      // Updated on success only, so after a failed save the level still shows as unsaved.
      if (saved) savedBytes = model.FileBytes();
      if (!saved) {
        LogFormat("editor: not saved: %s", why.c_str());
        view.SetMessage(foreign ? "НЕ СОХРАНЕНО: ФАЙЛ НЕ УРОВЕНЬ"_cp1251 : "НЕ СОХРАНЕНО: ОШИБКА ЗАПИСИ"_cp1251, now, true);
      } else if (problems) {
        LogFormat("editor: saved %s with %zu problem(s)", path.c_str(), problems);
        view.SetMessage(std::string("СОХРАНЕНО, НО ОШИБОК: "_cp1251) + std::to_string(problems), now, true);
      } else {
        LogFormat("editor: saved %s", path.c_str());
        view.SetMessage("СОХРАНЕНО"_cp1251, now);
      }
    }
    if (request == EEditorRequest::PlayTest) {
      LogFormat("editor: play-test with %zu problem(s)", model.Problems().size());
      // The editor's full-screen sprite is hidden while the game plays, and shown again
      // afterwards.
      frameSprite->SetVisible(false);
      PlayTestLevel(menu, model.Level(), returnForm);
      PlayMusic(MUSIC_MAIN_MENU);
      enterEditor();
      frameSprite->SetVisible(true);
      view.Invalidate();
      view.SetMessage("ПРОВЕРКА ИГРОЙ ОКОНЧЕНА"_cp1251, screen->GetTime());
      // Starts a fresh turn, because input and now were taken before the play and are out of date.
      continue;
    }
    view.Draw(*frame, now);
    // The corners are inclusive, hence the minus one.
    screen->MarkRect(0, 0, EDITOR_SCREEN_WIDTH - 1, EDITOR_SCREEN_HEIGHT - 1);
    screen->Present();
    PlatformSleep(kEditorFrameSleepMs);
  }
  // A window closed over unsaved edits keeps them in a copy beside the file.
  if (bQuit.load() && model.FileBytes() != savedBytes) {
    fs::path recovery(path);
    // "a.qxlscr10" becomes "a.unsaved.qxlscr10", with its text copy in "a.unsaved.txt". The file
    // being edited is not touched, which also suits a path whose file is not a level.
    recovery.replace_extension(".unsaved.qxlscr10");
    std::string why;
    if (SaveEditorLevel(recovery.string(), model.Level(), why))
      LogFormat("editor: unsaved edits kept in %s", recovery.string().c_str());
    else
      LogFormat("editor: unsaved edits lost: %s", why.c_str());
  }
  LogFormat("editor: closed (%zu step(s) in the history)", model.UndoDepth());
  // The sprite was built on both the image and the screen, so it goes first and the screen last.
  delete frameSprite;
  delete frame;
  screen.reset();
  bMenuCursor.store(1);
  dwKeys.store(0);
  // The editor's clicks are not the menu's.
  bMouseClicked.store(0);
  CenterCursor();
}

void SetEditorFile(const std::string& path) { editorFile = path; }
void SetPlayLevelFile(const std::string& path) { playLevelFile = path; }

void RunEditorSession(CMenu& menu) {
  // Without a file the new level gets a free name among the player's levels.
  if (editorFile.empty()) editorFile = FreeLevelPath("level");
  if (!bQuit.load()) RunLevelEditor(menu, editorFile, nullptr, "MAIN_MENU");
}

void RunPlayLevelSession(CMenu& menu) {
  std::vector<uint8_t> bytes;
  SLevelFile level;
  char caption[CAMPAIGN_CAPTION_SIZE];
  // An unreadable or foreign file is only logged, and the function returns without starting play.
  if (!ReadFileBytes(playLevelFile, bytes)) {
    LogFormat("ERROR: level %s cannot be read", playLevelFile.c_str());
  } else if (ReadLevelFile(bytes.data(), bytes.size(), level) == ELevelRead::WrongMagic) {
    LogFormat("ERROR: %s is not a QXLSCR10 level", playLevelFile.c_str());
  } else if (!bQuit.load() && BeginPlay(menu, level, caption)) {
    // The pause form and its options work as in the game; the run ends when
    // the level is won or lost, or the pause form leaves for the main menu.
    while (!bQuit.load() && menu.IsRunning()) {
      // Unlike PlayTestLevel, this loop keeps going through the pause and options forms, drawing
      // the menu one frame at a time until the game form returns.
      if (FormIs(menu, kFormHints)) {
        menu.ChangeForm(kFormGame);
      } else if (FormIs(menu, kFormGame)) {
        menu.PlayLevel();
      } else if (FormIs(menu, "PAUSE") || FormIs(menu, "OPTIONS")) {
        while (!bDisplayReady.load() && !bQuit.load()) PlatformSleep(100);
        menu.Frame();
        pScreen->Present();
      } else {
        break;
      }
    }
    // Reached only after BeginPlay has succeeded, so caption holds the text to put back.
    EndPlay(menu, caption);
  }
}

void InstallLevelEditorHook() { SetLevelEditorHook(OpenEditorOnCampaignLevel); }
