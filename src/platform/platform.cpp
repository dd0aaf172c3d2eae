/*
 * Wraps std::thread in a movable handle that joins its thread before letting go of it, and gives
 * CPlatform default helper threads that simply run side by side.
 */
#include "platform/platform.h"

#include <thread>

struct CGameThread::Impl {
  std::thread thread;
};

CGameThread::CGameThread(std::function<void()> body) : impl_(std::make_unique<Impl>()) {
  impl_->thread = std::thread(std::move(body));
}

CGameThread::CGameThread() = default;
CGameThread::~CGameThread() { Join(); }
CGameThread::CGameThread(CGameThread&&) noexcept = default;
CGameThread& CGameThread::operator=(CGameThread&& other) noexcept {
  if (this != &other) {
    // The old thread is joined first, because destroying a std::thread that is still joinable ends
    // the program.
    Join();
    impl_ = std::move(other.impl_);
  }
  return *this;
}

void CGameThread::Join() {
  if (impl_ && impl_->thread.joinable()) impl_->thread.join();
}

bool CGameThread::Joinable() const { return impl_ && impl_->thread.joinable(); }

CGameThread CPlatform::StartHelperThread(std::function<void()> body) { return CGameThread(std::move(body)); }

void CPlatform::JoinHelperThread(CGameThread& thread) { thread.Join(); }
