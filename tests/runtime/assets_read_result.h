// What an asynchronous assets-bundle read reported, for the bundle tests.
//   ReadResult r;
//   bundle->readBinaryAsync(Path("a.bin"), &bytes, 0, 10, &r, onRead);
//   uv_run(&loop, UV_RUN_DEFAULT);      // r.calls == 1, r.status, r.result, r.thread
#ifndef VANTRI_TESTS_RUNTIME_ASSETS_READ_RESULT_H
#define VANTRI_TESTS_RUNTIME_ASSETS_READ_RESULT_H

#include <cstdint>
#include <thread>

namespace vantri_test {

struct ReadResult {
  int calls = 0;
  int64_t status = 0;
  int64_t result = 0;
  std::thread::id thread;
};

// A bundle ReadCallback whose userData is a ReadResult.
inline void onRead(void* u, int64_t status, int64_t result) {
  auto* r = static_cast<ReadResult*>(u);
  ++r->calls;
  r->status = status;
  r->result = result;
  r->thread = std::this_thread::get_id();
}

}  // namespace vantri_test

#endif  // VANTRI_TESTS_RUNTIME_ASSETS_READ_RESULT_H
