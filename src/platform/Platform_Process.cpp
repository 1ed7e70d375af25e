// Process priority and screen size on Linux; see Platform_Process.h.
#include "platform/Platform_Process.h"

#include <algorithm>
#include <cstdint>
#include <pthread.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <sys/resource.h>

namespace brixel::platform {

void ApplyPriority(int32_t level) {
  // Lower nice values run first; unprivileged users are refused, which is fine.
  if (level == 1) setpriority(PRIO_PROCESS, 0, -5);
  if (level == 2) setpriority(PRIO_PROCESS, 0, -10);
}

void SetPriority(int32_t level) {
  // A refused change (raising without the right) leaves the priority as it is.
  setpriority(PRIO_PROCESS, 0, level >= 2 ? -10 : level == 1 ? -5 : 0);
}

// The loading form is centred on this; the game window reports the real
// screen once it exists.
int32_t ScreenWidth() { return 1024; }
int32_t ScreenHeight() { return 768; }

namespace {

void* RunWork(void* work) {
  (*static_cast<const std::function<void()>*>(work))();
  return nullptr;
}

}  // namespace

void RunWithStack(size_t stack_bytes, const std::function<void()>& work) {
  pthread_attr_t attributes;
  pthread_t thread;
  bool started = pthread_attr_init(&attributes) == 0;
  if (started) {
    started = pthread_attr_setstacksize(&attributes, stack_bytes) == 0 &&
              pthread_create(&thread, &attributes, RunWork, const_cast<std::function<void()>*>(&work)) == 0;
    pthread_attr_destroy(&attributes);
  }
  if (started) {
    pthread_join(thread, nullptr);
  } else {
    work();
  }
}

void KeepFreedMemory(size_t bytes) {
#if defined(__GLIBC__)
  // Raising the trim threshold also fixes the mmap threshold at its
  // default, so large blocks (decoded images) still go back at once.
  mallopt(M_TRIM_THRESHOLD, static_cast<int>(std::min<size_t>(bytes, INT32_MAX)));
#else
  (void)bytes;
#endif
}

}  // namespace brixel::platform
