// Flags shared between the main thread, the game thread and the loading thread.
// Each is written by one side and polled by the other.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

extern std::atomic<bool> bQuit;               // the window is being destroyed
extern std::atomic<int32_t> bAppActive;       // foreground and not minimised
extern std::atomic<int32_t> bDisplayReady;    // the display surfaces exist
extern std::atomic<int32_t> bWindowed;        // 0: full screen
extern std::atomic<bool> bLoading;            // loading is in progress
extern std::atomic<uint32_t> hCurrentMusic;   // module now playing, 0 for none

// Held from a frame's prepare step to its show step, and by the main thread
// while it rebuilds the display, so surfaces never vanish under a frame.
std::mutex& DisplayLock();
