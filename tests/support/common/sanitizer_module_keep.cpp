// Sanitized test builds only: shared objects stay mapped until the process ends, so that the
// leak checker can still read their globals (Mesa unloads its driver in eglTerminate, and
// memory the driver keeps would then be reported as leaked from an unknown module).
#if defined(__SANITIZE_ADDRESS__)
extern "C" int dlclose(void* handle) {
  (void)handle;
  return 0;
}
#endif
