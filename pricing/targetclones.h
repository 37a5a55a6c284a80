#ifndef VELMORA_PRICING_TARGETCLONES_H
#define VELMORA_PRICING_TARGETCLONES_H

// A function cloned for the given instruction sets, one chosen at load time
// by an ifunc resolver. The dynamic loader runs resolvers before
// ThreadSanitizer's runtime is up, and the sanitizer's instrumented resolver
// then crashes the process before main, so a build with that sanitizer keeps
// one plain copy, the one for the baseline processor.
#if defined(__SANITIZE_THREAD__)
#define VELMORA_TARGET_CLONES(...)
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define VELMORA_TARGET_CLONES(...)
#endif
#endif

#ifndef VELMORA_TARGET_CLONES
#define VELMORA_TARGET_CLONES(...) __attribute__((target_clones(__VA_ARGS__)))
#endif

#endif
