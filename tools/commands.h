// The commands of zandrel-tool, one function each (arguments after the command's words).
#pragma once

#include "tool_common.h"

struct SCommand {
  const char* group;  // "pack"
  const char* name;   // "list"
  const char* usage;  // "PACK"
  const char* help;   // what it does, one paragraph
  void (*run)(SArgs& args);
};

void RunPackList(SArgs& args);
void RunPackExtract(SArgs& args);
void RunPackExtractAll(SArgs& args);
void RunPackCreate(SArgs& args);
void RunLevelExportTmx(SArgs& args);
void RunLevelImportTmx(SArgs& args);
void RunImgInfo(SArgs& args);
void RunImgToPng(SArgs& args);
void RunImgFromPng(SArgs& args);
void RunPropsDump(SArgs& args);
void RunPropsBuild(SArgs& args);
void RunEffectsList(SArgs& args);
void RunEffectsCheck(SArgs& args);
void RunEffectsRender(SArgs& args);
void RunEffectsPlay(SArgs& args);
void RunEffectsSheet(SArgs& args);
void RunLevelCompile(SArgs& args);
void RunLevelDecompile(SArgs& args);
void RunLevelInfo(SArgs& args);
void RunLevelRender(SArgs& args);
void RunLevelPlay(SArgs& args);
void RunLevelCheck(SArgs& args);
void RunTextWidth(SArgs& args);
void RunTextRender(SArgs& args);
void RunSoundRender(SArgs& args);

// Prints "seconds=S peak_dbfs=P rms_dbfs=R clipped=N" for 44100 Hz stereo
// frames (N: values at full scale).
void PrintSoundFigures(const std::vector<int16_t>& pcm);
