// The instruments of the music: each synthesised into the one sample of an XM
// instrument, with its loop, tuning, envelope and vibrato. A score names a
// kind and sets parameters (see data/README.md for the list).
#pragma once

#include <map>
#include <stdexcept>
#include <string>

#include "audio/xm_writer.h"

struct SInstrumentSpec {
  std::string name;
  std::string kind;
  std::map<std::string, double> params;
};

// Any fault in an instrument's description.
struct InstrumentError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The XM instrument for a spec. tickSeconds is the length of a tick at the
// song's tempo (envelope times are in ticks). A pitched kind is recorded once
// an octave over the notes lowMidi..highMidi it plays, so that no note is
// played far above its recording (its highs would fold over) or far below
// (they would go dull). Drums and other unpitched kinds sound as recorded
// at the note given by their "note" parameter.
SXmInstrument BuildInstrument(const SInstrumentSpec& spec, double tickSeconds, int lowMidi, int highMidi);

// True for kinds whose pitch follows the note played.
bool IsKnownKind(const std::string& kind);
