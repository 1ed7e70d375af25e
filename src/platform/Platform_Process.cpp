// Process priority and screen size on Linux; see Platform_Process.h.
#include "platform/Platform_Process.h"

#include <pthread.h>
#include <sys/resource.h>

namespace brixel::platform {

void ApplyPriority(int32_t level) {
  // Lower nice values run first; unprivileged users are refused, which is fine.
  if (level == 1) setpriority(PRIO_PROCESS, 0, -5);
  if (level == 2) setpriority(PRIO_PROCESS, 0, -10);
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

}  // namespace brixel::platform
