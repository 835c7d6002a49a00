// Checks for tests of this platform layer; not part of the platform's API.
#ifndef MACOS_COMPAT_DIAGNOSTICS_H
#define MACOS_COMPAT_DIAGNOSTICS_H

#ifdef __cplusplus
extern "C" {
#endif

// CoreFoundation objects of this copy of the library that are still alive.
long MacCompatLiveObjectCount(void);

#ifdef __cplusplus
}
#endif

#endif
