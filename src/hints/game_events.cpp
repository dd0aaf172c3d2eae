/*
 * Decides which help page to show when something happens in the game. LoadGameEvents first reads
 * the saved shown flags and then the events table, whose lines fill maps keyed by level, item code
 * or caption key. The event methods look up what applies, mark it shown and queue its page, and
 * PopHint hands the queue out; caption hints skip the queue and are returned directly. Coin,
 * letter and bonus flags go into the hints record, while timed and caption flags are kept in
 * memory only.
 */
#include "hints/game_events.h"

#include <climits>

#include "assets/resources.h"
#include "core/log.h"
#include "resources/pack.h"
#include "save/game_property.h"
#include "save/stored_form.h"

namespace {

constexpr const char* HINTS_FILE = "hints.dat";
constexpr const char* EVENTS_TABLE = "HELP\\game_events_table.txt";
constexpr size_t HINTS_HEADER_SIZE = 7;  // format byte, coin, letter, u32 count

CGameEvents gameEvents;

// Asked at each event: one that comes while help is off is not marked shown, so a later one can
// still give the hint.
bool HelpOn() { return pGameProperty->IsHelpEnabled(); }

// The C library's atoi without its undefined overflow: leading white space
// (a token holds no spaces or tabs, but may hold line feeds and the like),
// optional sign, leading digits, anything else ends the number; no digits give 0.
int32_t ToInt(const std::string& token) {
  size_t i = 0;
  while (i < token.size() && (token[i] == '\n' || token[i] == '\v' || token[i] == '\f' || token[i] == '\r')) ++i;
  bool negative = false;
  if (i < token.size() && (token[i] == '+' || token[i] == '-')) negative = token[i++] == '-';
  long long value = 0;
  for (; i < token.size() && token[i] >= '0' && token[i] <= '9'; ++i) {
    value = value * 10 + (token[i] - '0');
    // Held at 2147483648 after each digit, so a long run of digits cannot overflow and -2147483648
    // can still be reached.
    if (value > static_cast<long long>(INT_MAX) + 1) value = static_cast<long long>(INT_MAX) + 1;
  }
  if (negative) value = -value;
  if (value > INT_MAX) value = INT_MAX;
  return static_cast<int32_t>(value);
}

std::vector<std::string> Tokens(const std::string& line) {
  std::vector<std::string> tokens;
  std::string current;
  for (char c : line) {
    if (c == ' ' || c == '\t') {
      if (!current.empty()) tokens.push_back(std::move(current));
      // A moved-from string has no specified content, so it is emptied before reuse.
      current.clear();
    } else {
      current += c;
    }
  }
  if (!current.empty()) tokens.push_back(std::move(current));
  return tokens;
}

// Searching backward from position 0 tests only the start, so a longer word such as takebonus2
// matches takebonus too.
bool StartsWith(const std::string& token, const char* keyword) { return token.rfind(keyword, 0) == 0; }

}  // namespace

CGameEvents* const pGameEvents = &gameEvents;

// Each keyword needs a minimum number of words; shorter lines and unknown keywords are ignored,
// and so are extra words.
void CGameEvents::ProcessLine(const std::string& line) {
  std::vector<std::string> t = Tokens(line);
  if (t.empty()) return;
  const std::string& keyword = t[0];
  if (t.size() >= 5 && StartsWith(keyword, "aftertime")) {
    int32_t level = ToInt(t[1]);
    int32_t delay = ToInt(t[2]);
    if (level > 0 && delay > 0) {
      STimedHintRecord record;
      record.label = t[3];
      record.page = t[4];
      record.key = level;
      record.delay = delay;
      // A level may have several timed hints, kept in table order.
      timedHints[level].push_back(std::move(record));
    }
  } else if (t.size() >= 4 && StartsWith(keyword, "takebonus")) {
    int32_t code = ToInt(t[1]);
    // The limit also bounds the flag array, which is sized by the code.
    if (code > GAME_EVENTS_MAX_ITEM_CODE) {
      LogMessageFormat("WARNING: takebonus item code %d out of range", code);
    } else if (code > 0) {
      if (bonusShown.size() < static_cast<size_t>(code) + 1) bonusShown.resize(static_cast<size_t>(code) + 1, 0);
      // The first line for a code wins, and its record takes over the flag read from the hints
      // file.
      if (!bonusHints.count(code)) {
        SHintRecord record;
        record.label = t[2];
        record.page = t[3];
        record.shown = bonusShown[code];
        record.key = code;
        bonusHints.emplace(code, std::move(record));
      }
    }
  } else if (t.size() >= 4 && StartsWith(keyword, "beforecaption")) {
    int32_t key = ToInt(t[1]);
    if (key > 0 && !captionHints.count(key)) {
      SHintRecord record;
      record.label = t[2];
      record.page = t[3];
      record.key = key;
      captionHints.emplace(key, std::move(record));
    }
  } else if (t.size() >= 4 && StartsWith(keyword, "takecoin")) {
    // Unlike with bonuses and captions, the last such line wins.
    coinPage = t[3];
  } else if (t.size() >= 4 && StartsWith(keyword, "takeletter")) {
    letterPage = t[3];
  }
}

void CGameEvents::LoadEventsTable(const void* text, size_t size) {
  const char* p = static_cast<const char*>(text);
  std::string line;
  for (size_t i = 0; i < size;) {
    // Only CR LF ends a line; a lone CR or LF stays in the text and can end up at the front of a
    // token, where ToInt skips it.
    if (p[i] == '\r' && i + 1 < size && p[i + 1] == '\n') {
      ProcessLine(line);
      line.clear();
      i += 2;
      continue;
    }
    line += p[i++];
    // A line that reaches this length is processed as it stands, and the rest starts a new one.
    if (line.size() == GAME_EVENTS_LINE_LENGTH) {
      ProcessLine(line);
      line.clear();
    }
  }
  if (!line.empty()) ProcessLine(line);
}

void CGameEvents::LoadGameEvents(CResources* resources) {
  LoadGameEvents(resources ? resources->GetOthersPack() : nullptr);
}

void CGameEvents::LoadGameEvents(const CPack* others) {
  // Must come before the table, because ProcessLine copies the bonus flags into the records it
  // creates.
  ReadHints();
  int index = others ? others->FindFile(EVENTS_TABLE) : -1;
  // With no pack the index is -1, so the null pointer is not followed.
  if (index < 0 || others->GetFileSize(index) == 0) {
    LogMessage("WARNIMG: Can't open HELP\\game_events_table.txt");
    return;
  }
  LoadEventsTable(others->GetFileData(index), others->GetFileSize(index));
}

void CGameEvents::ReadHintsFromStored(const void* stored, size_t size) {
  std::vector<uint8_t> record = DecodeStoredForm(stored, size);
  // A first byte other than 0 rejects the record. A short record is still used field by field, as
  // far as it reaches.
  if (record.empty() || record[0] != 0) return;
  if (record.size() < 2) return;
  coinShown = record[1] != 0;
  if (record.size() < 3) return;
  letterShown = record[2] != 0;
  if (record.size() < HINTS_HEADER_SIZE) return;
  // A count that runs past the end of the file takes what is there.
  size_t count = ReadU32LE(record.data() + 3);
  size_t held = record.size() - HINTS_HEADER_SIZE;
  // A 10-byte record that claims 50 flags gives 3.
  if (count > held) count = held;
  bonusShown.assign(count, 0);
  for (size_t i = 0; i < count; ++i) bonusShown[i] = record[HINTS_HEADER_SIZE + i] != 0;
}

void CGameEvents::ReadHints() {
  std::vector<uint8_t> stored;
  if (ReadStoredFile(GetDataFilePath(HINTS_FILE), stored)) ReadHintsFromStored(stored.data(), stored.size());
}

std::vector<uint8_t> CGameEvents::GetHintsRecord() const {
  // Flags for codes 0 to 5 make a record of 7 + 6 = 13 bytes.
  std::vector<uint8_t> record(HINTS_HEADER_SIZE + bonusShown.size());
  record[0] = 0;
  record[1] = coinShown ? 1 : 0;
  record[2] = letterShown ? 1 : 0;
  WriteU32LE(record.data() + 3, static_cast<uint32_t>(bonusShown.size()));
  for (size_t i = 0; i < bonusShown.size(); ++i) record[HINTS_HEADER_SIZE + i] = bonusShown[i] ? 1 : 0;
  return record;
}

void CGameEvents::WriteHints() const {
  std::vector<uint8_t> record = GetHintsRecord();
  WriteStoredFile(GetDataFilePath(HINTS_FILE), record.data(), record.size());
}

std::string CGameEvents::GetCaptionHint(int32_t key) {
  if (!HelpOn()) return std::string();
  auto it = captionHints.find(key);
  if (it == captionHints.end() || it->second.shown) return std::string();
  it->second.shown = 1;
  return it->second.page;
}

void CGameEvents::OnTakeBonus(int32_t code) {
  if (!HelpOn()) return;
  auto it = bonusHints.find(code);
  if (it == bonusHints.end() || it->second.shown) return;
  it->second.shown = 1;
  queue.push_back(it->second.page);
  // A hints file read after the table may have left the flags shorter.
  if (bonusShown.size() < static_cast<size_t>(code) + 1) bonusShown.resize(static_cast<size_t>(code) + 1, 0);
  // The record's own flag stops repeats in this run; this one is what gets saved. The index cannot
  // be negative, because only codes above 0 enter bonusHints.
  bonusShown[code] = 1;
}

void CGameEvents::OnTakeCoin() {
  if (!HelpOn() || coinShown) return;
  queue.push_back(coinPage);
  coinShown = 1;
}

void CGameEvents::OnTakeLetter() {
  if (!HelpOn() || letterShown) return;
  queue.push_back(letterPage);
  letterShown = 1;
}

void CGameEvents::CheckTime(int32_t level, int32_t elapsed) {
  if (!HelpOn()) return;
  auto it = timedHints.find(level);
  if (it == timedHints.end()) return;
  for (STimedHintRecord& record : it->second) {
    // The delay must be exceeded: with a delay of 30, an elapsed value of 30 queues nothing and 31
    // does. One call queues all hints that are due.
    if (!record.shown && record.delay < elapsed) {
      queue.push_back(record.page);
      record.shown = 1;
    }
  }
}

// Pages come out in the order they were queued, and an empty queue gives an empty string.
std::string CGameEvents::PopHint() {
  if (queue.empty()) return std::string();
  std::string page = std::move(queue.front());
  queue.pop_front();
  return page;
}
