// props dump | build
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "commands.h"
#include "resources/properties.h"
#include "resources/properties_writer.h"

void RunPropsDump(SArgs& args) {
  ExpectCount(args, 1, "props dump FILE");
  const std::string& path = args.positional[0];
  std::vector<uint8_t> bytes = ReadDiskFile(path);
  CProperties props;
  if (!props.LoadFromMemory(bytes.data(), bytes.size(), path.c_str(), pszSCRPropsNames, SCR_PROPS_COUNT))
    Fail(path + " is not a readable QXPRPS10 tuning file");
  // Slot 0 is skipped here and in the name check of RunPropsBuild, so each line printed carries a
  // name that build knows.
  for (int i = 1; i < SCR_PROPS_COUNT; ++i) std::printf("%s\t%d\n", pszSCRPropsNames[i], props.GetInt(i));
}

// Parses the text line by line into the writer and writes the output only after the last line has
// passed. Names missing from the text are not reported.
void RunPropsBuild(SArgs& args) {
  ExpectCount(args, 2, "props build IN.txt OUT");
  const std::string& in = args.positional[0];
  std::vector<uint8_t> bytes = ReadDiskFile(in);
  std::string text(bytes.begin(), bytes.end());
  std::istringstream lines(text);
  std::string line;
  std::vector<std::string> seen;
  CPropertiesWriter writer;
  for (int number = 1; std::getline(lines, line); ++number) {
    auto fail = [&](const std::string& why) { Fail(in + ":" + std::to_string(number) + ": " + why); };
    // The comment is cut first, so an equals sign inside it cannot be taken for the separator.
    if (size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    // The carriage return counts as blank, so empty lines of a CRLF file are skipped.
    size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos) continue;
    // "NAME = INTEGER", or "NAME<TAB>INTEGER" as props dump prints it.
    size_t eq = line.find('=');
    if (eq == std::string::npos) {
      // The search starts at the name, so indentation is not mistaken for the gap.
      size_t gap = line.find_first_of(" \t", first);
      if (gap == std::string::npos) fail("expected NAME = INTEGER");
      eq = gap;
    }
    std::istringstream left(line.substr(0, eq)), right(line.substr(eq + 1));
    std::string name, value, extra;
    left >> name;
    right >> value;
    // A second word on either side is an error: both "A B = 5" and "A = 5 6" fail.
    if (name.empty() || (left >> extra) || value.empty() || (right >> extra)) fail("expected NAME = INTEGER");
    bool known = false;
    for (int i = 1; i < SCR_PROPS_COUNT; ++i) known = known || name == pszSCRPropsNames[i];
    if (!known) fail("unknown tuning name " + name);
    for (const std::string& s : seen)
      if (s == name) fail(name + " given twice");
    seen.push_back(name);
    errno = 0;
    char* end = nullptr;
    long long v = std::strtoll(value.c_str(), &end, 10);
    // errno catches values too big for long long, the range test those too big for 32 bits. Base
    // 10 stops at the x of "0x10", so hex is refused.
    if (*end || errno || v < INT32_MIN || v > INT32_MAX) fail("not a 32-bit integer: " + value);
    if (!writer.AddInt(name, static_cast<int32_t>(v))) fail("cannot store " + name);
  }
  WriteDiskFile(args.positional[1], writer.Build());
}
