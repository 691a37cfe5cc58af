// Installs what the bindings give the game runtime (runtime/game/RuntimeRegistrations.h): every
// binding registration, the debug view's switch and the maker of the game's audio engine. The
// top layer calls it once, before any game starts: JNI_OnLoad in the shared library, the V8
// tests' main and the worker bench.
//   jsb_rt_install_registrations();
#ifndef VANTRI_JS_BINDINGS_JSB_RT_REGISTRATIONS_H
#define VANTRI_JS_BINDINGS_JSB_RT_REGISTRATIONS_H

void jsb_rt_install_registrations();

#endif  // VANTRI_JS_BINDINGS_JSB_RT_REGISTRATIONS_H
