// The seam between the sound system and an audio device. The device pulls its
// frames from the mixer (44100 Hz, stereo, 16-bit) on its own thread; the sound
// system only opens, closes and holds it. main installs the SDL one, or for
// --headless the clocked one below; with none installed (tests) there is no
// device and the game is silent.
#pragma once

class CMixer;

class CAudioOutput {
public:
  virtual ~CAudioOutput() = default;
  // Opens the device held (pulling nothing) with mixer as its source. False
  // when there is no usable device.
  virtual bool Open(CMixer& mixer) = 0;
  // Closes the device; after it returns the mixer is no longer pulled.
  virtual void Close() = 0;
  // Lets the device pull (true) or holds it (false); a held device is silent.
  virtual void SetRunning(bool running) = 0;
  // Called before the sound system looks at or changes what plays. A device
  // with a thread of its own has nothing to do; an output without one pulls
  // here what the time since its last pull asks for.
  virtual void Service() {}
};

// The output SoundInit opens. Not owned; null (the start) means no device.
void SetAudioOutput(CAudioOutput* output);
CAudioOutput* AudioOutput();
