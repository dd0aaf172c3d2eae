/*
 * Holds the installed platform in an atomic pointer, falling back to a headless one built on first
 * need, and wraps std::thread in a handle that joins before it is destroyed or overwritten.
 */
#include "platform/platform.h"

#include <atomic>
#include <thread>

#include "platform/headless/headless_platform.h"

namespace {
std::atomic<CPlatform*> installed{nullptr};

CPlatform& DefaultPlatform() {
  // Never deleted, so references to it stay valid through static destruction.
  static CHeadlessPlatform* platform = new CHeadlessPlatform;
  return *platform;
}
}  // namespace

CPlatform& Platform() {
  CPlatform* p = installed.load(std::memory_order_acquire);
  return p ? *p : DefaultPlatform();
}

void SetPlatform(CPlatform* platform) { installed.store(platform, std::memory_order_release); }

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
    // Destroying a joinable std::thread ends the process, so the old one is waited for first.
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
