// The network tests' HTTP server (tests/network/server/http_test_server.py) as a process of
// the test: started on 127.0.0.1 with a port of its own, killed when the object goes.
//   vantri_test::HttpTestServer server;            // plain HTTP; server.ok() once it listens
//   std::string url = server.url("/text");          // "http://127.0.0.1:PORT/text"
// Header-only; the port file lives in a TempDir of the server's own. Single owner.
#ifndef VANTRI_TESTS_NETWORK_HTTP_TEST_SERVER_H
#define VANTRI_TESTS_NETWORK_HTTP_TEST_SERVER_H

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "support/common/temp_dir.h"

extern char** environ;

namespace vantri_test {

class HttpTestServer {
 public:
  HttpTestServer() : dir_("http-server") {
    std::string script = std::string(VANTRI_SOURCE_DIR) + "/tests/network/server/http_test_server.py";
    std::string portFile = dir_.file("port");
    char* argv[] = {const_cast<char*>("/usr/bin/python3"), const_cast<char*>(script.c_str()),
                    const_cast<char*>(portFile.c_str()), nullptr};
    if (posix_spawn(&pid_, argv[0], nullptr, nullptr, argv, environ) != 0) {
      pid_ = -1;
      return;
    }
    for (int i = 0; i < 200 && port_.empty(); ++i) {
      std::ifstream in(portFile);
      std::getline(in, port_);
      if (port_.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }
  ~HttpTestServer() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      int status = 0;
      waitpid(pid_, &status, 0);
    }
  }
  HttpTestServer(const HttpTestServer&) = delete;
  HttpTestServer& operator=(const HttpTestServer&) = delete;

  bool ok() const { return pid_ > 0 && !port_.empty(); }
  std::string url(const std::string& path) const { return "http://127.0.0.1:" + port_ + path; }

 private:
  TempDir dir_;
  pid_t pid_ = -1;
  std::string port_;
};

}  // namespace vantri_test

#endif  // VANTRI_TESTS_NETWORK_HTTP_TEST_SERVER_H
