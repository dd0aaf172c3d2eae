/*
 * Converts a level between its binary struct and an editable text form. ParseLevelText cuts the
 * text into lines and reads each as a header key with its values, a layer name, or a row of the
 * layer last named; FormatLevelText writes the same form back. Both go through kHeaderKeys and
 * pszLevelLayerNames, so a name changed there changes reading and writing together.
 */
#include "level_text.h"

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <vector>

#include "tool_common.h"

namespace {

struct SHeaderKey {
  const char* name;
  size_t offset;  // into SLevelFile
  size_t count;
};

// Values are read and written as single bytes at offset, without a bounds check, so each field
// must consist of uint8_t and count must not exceed its size.
const SHeaderKey kHeaderKeys[] = {
    {"theme", offsetof(SLevelFile, theme), 1},
    {"levelType", offsetof(SLevelFile, levelType), 1},
    {"bossNumber", offsetof(SLevelFile, bossNumber), 1},
    {"maxBombs", offsetof(SLevelFile, maxBombs), 1},
    {"bombKindOn", offsetof(SLevelFile, bombKindOn), 8},
    {"bonusKindOn", offsetof(SLevelFile, bonusKindOn), 12},
};

std::vector<std::string> Tokens(const std::string& line) {
  std::vector<std::string> out;
  std::istringstream in(line);
  std::string word;
  while (in >> word) out.push_back(word);
  return out;
}

// "." is 0; otherwise decimal 0..255 or hex "0x..".
bool ParseByte(const std::string& token, uint8_t& value) {
  // A failed parse leaves value untouched. At most three digits are taken, so "0x0FF" is 255 and
  // "0011" is refused; "0x100" passes that limit but fails the range test. A bare "0x" is treated
  // as decimal and fails on the x.
  if (token == ".") {
    value = 0;
    return true;
  }
  bool hex = token.size() > 2 && token[0] == '0' && (token[1] == 'x' || token[1] == 'X');
  const char* digits = hex ? "0123456789abcdefABCDEF" : "0123456789";
  std::string body = hex ? token.substr(2) : token;
  if (body.empty() || body.size() > 3 || body.find_first_not_of(digits) != std::string::npos) return false;
  unsigned long v = std::strtoul(body.c_str(), nullptr, hex ? 16 : 10);
  if (v > 255) return false;
  value = static_cast<uint8_t>(v);
  return true;
}

}  // namespace

SLevelFile ParseLevelText(const std::string& text, const std::string& name) {
  SLevelFile level;
  std::vector<std::string> lines;
  {
    std::string line;
    // Empty lines are kept so that an index plus one is the line number in messages. Dropping '\r'
    // makes both common line endings read alike.
    for (char c : text) {
      if (c == '\n') {
        lines.push_back(line);
        line.clear();
      } else if (c != '\r') {
        line += c;
      }
    }
    if (!line.empty()) lines.push_back(line);
  }
  // The code after each call counts on fail not returning: a wrong word count, for instance, would
  // lead to reads past the end of words.
  auto fail = [&](size_t lineIndex, const std::string& why) {
    Fail(name + ":" + std::to_string(lineIndex + 1) + ": " + why);
  };
  bool seenKey[std::size(kHeaderKeys)] = {};
  bool seenLayer[LEVEL_LAYER_COUNT] = {};
  int layer = -1;  // the layer whose rows are being read
  int row = 0;
  size_t layerLine = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string line = lines[i];
    if (size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::vector<std::string> words = Tokens(line);
    if (words.empty()) continue;
    // Rows come before the key lookup, so an open layer claims each non-blank line until it has 15
    // rows. A header key in between is reported as a bad row.
    if (layer >= 0) {
      if (words.size() != LEVEL_COLS)
        fail(i, "a row of " + std::string(pszLevelLayerNames[layer]) + " needs 20 cells, found " +
                    std::to_string(words.size()));
      for (int col = 0; col < LEVEL_COLS; ++col)
        if (!ParseByte(words[col], level.Cell(layer, col, row)))
          fail(i, "cell " + std::to_string(col) + " is not a byte (0..255 or .): " + words[col]);
      if (++row == LEVEL_ROWS) layer = -1;
      continue;
    }
    bool known = false;
    for (size_t k = 0; k < std::size(kHeaderKeys); ++k) {
      const SHeaderKey& key = kHeaderKeys[k];
      if (words[0] != key.name) continue;
      known = true;
      if (seenKey[k]) fail(i, std::string(key.name) + " given twice");
      seenKey[k] = true;
      if (words.size() - 1 != key.count)
        fail(i, std::string(key.name) + " takes " + std::to_string(key.count) + " value(s)");
      uint8_t* field = reinterpret_cast<uint8_t*>(&level) + key.offset;
      for (size_t v = 0; v < key.count; ++v)
        if (!ParseByte(words[v + 1], field[v])) fail(i, "not a byte (0..255): " + words[v + 1]);
    }
    // Testing known in the loop condition skips the layer names once a header key has matched, and
    // ends the loop after the first matching layer.
    for (int l = 0; l < LEVEL_LAYER_COUNT && !known; ++l) {
      if (words[0] != pszLevelLayerNames[l]) continue;
      known = true;
      if (words.size() != 1) fail(i, "a layer name stands alone on its line");
      if (seenLayer[l]) fail(i, std::string(pszLevelLayerNames[l]) + " given twice");
      seenLayer[l] = true;
      layer = l;
      row = 0;
      layerLine = i;
    }
    if (!known) fail(i, "unknown key " + words[0]);
  }
  // The text ended inside a layer. The message points to the line with the layer's name, where the
  // short block begins. Keys and layers that are left out altogether are not reported.
  if (layer >= 0)
    fail(layerLine, std::string(pszLevelLayerNames[layer]) + " has " + std::to_string(row) + " rows, needs 15");
  return level;
}

std::string FormatLevelText(const SLevelFile& level) {
  // The leading # makes the parser skip this line.
  std::string out = "# Zandrel level (zandrel-tool level compile turns this into a .qxlscr10 file)\n";
  char buffer[16];
  for (const SHeaderKey& key : kHeaderKeys) {
    out += key.name;
    const uint8_t* field = reinterpret_cast<const uint8_t*>(&level) + key.offset;
    for (size_t v = 0; v < key.count; ++v) {
      std::snprintf(buffer, sizeof buffer, " %u", field[v]);
      out += buffer;
    }
    out += '\n';
  }
  for (int l = 0; l < LEVEL_LAYER_COUNT; ++l) {
    out += '\n';
    out += pszLevelLayerNames[l];
    out += '\n';
    for (int row = 0; row < LEVEL_ROWS; ++row) {
      for (int col = 0; col < LEVEL_COLS; ++col) {
        uint8_t v = level.Cell(l, col, row);
        // Width 4 leaves at least one space before 255, the widest value, so the parser can split
        // the cells. Zeros become dots, which ParseByte reads back as 0.
        if (v)
          std::snprintf(buffer, sizeof buffer, "%4u", v);
        else
          std::snprintf(buffer, sizeof buffer, "   .");
        out += buffer;
      }
      out += '\n';
    }
  }
  return out;
}
