#ifndef VELMORA_PORTFOLIO_THREADHANDOVER_H
#define VELMORA_PORTFOLIO_THREADHANDOVER_H

// A hand-over between threads that goes through Qt's own locks, which
// ThreadSanitizer does not see since Qt is not built with it: the thread
// that hands an object over marks it, and the thread that takes it marks it
// again before reading it, so that the sanitizer knows the order that Qt's
// queue already guarantees. Nothing at all in other builds.

#if defined(__SANITIZE_THREAD__)
#define VELMORA_ANNOTATE_HANDOVER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define VELMORA_ANNOTATE_HANDOVER 1
#endif
#endif

#ifdef VELMORA_ANNOTATE_HANDOVER
#include <sanitizer/tsan_interface.h>
inline void HandOver(void *object) { __tsan_release(object); }
inline void TakeOver(void *object) { __tsan_acquire(object); }
#else
inline void HandOver(void *) {}
inline void TakeOver(void *) {}
#endif

#endif
