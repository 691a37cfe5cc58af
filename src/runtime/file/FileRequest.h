// The base of the file layer's asynchronous requests (remove, rename, copy).
//   FileSystem::Request* r = FileSystem::removeAsync(loop, path, self, onRemoved);
//   FileSystem::cancel(r);   // only until the callback has run
// A request is owned by itself: it deletes itself after its callback has returned.
// Callbacks run on the loop's thread with libuv's result (UV_ECANCELED when cancelled).
#ifndef VANTRI_RUNTIME_FILE_FILE_REQUEST_H
#define VANTRI_RUNTIME_FILE_FILE_REQUEST_H

#include <sys/types.h>

namespace FileSystem {

// ok = result >= 0.
using ResultCallback = void (*)(void* userData, ssize_t result, bool ok);

class Request {
 public:
  Request() = default;
  virtual ~Request() = default;
  Request(const Request&) = delete;
  Request& operator=(const Request&) = delete;
  virtual void cancel() = 0;
};

// Calls the request's cancel when not null.
void cancel(Request* request);

}  // namespace FileSystem

#endif  // VANTRI_RUNTIME_FILE_FILE_REQUEST_H
