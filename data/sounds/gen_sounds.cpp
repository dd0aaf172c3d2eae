// gen_sounds OUTDIR [FILE...]: synthesises the game's samples into OUTDIR
// (every one, or the files named), 44100 Hz 16-bit WAV.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "audio/wav_writer.h"
#include "sounds.h"

// Checks the requested names against the recipe table, then renders and writes one recipe at a
// time, carrying on past failures and reporting them in the exit code.
int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: gen_sounds OUTDIR [FILE...]\n");
    return 1;
  }
  const std::string dir = argv[1];
  // With an error_code this call doesn't throw, so the run goes on to the writes either way.
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  const std::vector<SRecipe> recipes = AllRecipes();
  int failures = 0;
  for (int i = 2; i < argc; ++i) {
    bool known = false;
    for (const SRecipe& r : recipes) known = known || std::strcmp(r.file, argv[i]) == 0;
    if (!known) {
      std::fprintf(stderr, "gen_sounds: no recipe for %s\n", argv[i]);
      ++failures;
    }
  }
  for (const SRecipe& r : recipes) {
    // No names means argc is 2 and all are wanted; a name given twice is still made once.
    bool wanted = argc == 2;
    for (int i = 2; i < argc; ++i) wanted = wanted || std::strcmp(r.file, argv[i]) == 0;
    if (!wanted) continue;
    const SSound sound = r.make();
    if (!WriteWavFile(dir + "/" + r.file, sound.pcm, sound.channels, synth::kRate)) {
      std::fprintf(stderr, "gen_sounds: cannot write %s/%s\n", dir.c_str(), r.file);
      ++failures;
    }
  }
  // Folded to 1, since a raw count of 256 could wrap to a successful 0.
  return failures ? 1 : 0;
}
