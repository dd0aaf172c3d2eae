// One copy of the game at a time: an exclusive lock on the file
// "ORVALO_MUTEXT" in the user's runtime folder ($XDG_RUNTIME_DIR, else the
// player folder). The lock goes with the process, however it ends.
#pragma once

#include <string>

class CInstanceLock {
public:
  CInstanceLock() = default;
  ~CInstanceLock();
  CInstanceLock(const CInstanceLock&) = delete;
  CInstanceLock& operator=(const CInstanceLock&) = delete;

  // False when another copy holds the lock. A lock file that cannot be
  // created at all does not stop the game.
  bool Acquire(const std::string& path);
  void Release();

  // $XDG_RUNTIME_DIR/ORVALO_MUTEXT, else the player folder's.
  static std::string DefaultPath();

private:
  int fd_ = -1;
};
