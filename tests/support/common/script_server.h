// A test server written in Python (/usr/bin/python3 SCRIPT PORT_FILE) as a process of the test:
// it listens on 127.0.0.1, writes its port to PORT_FILE, and is killed when the object goes.
//   vantri_test::ScriptServer server(VANTRI_SOURCE_DIR "/tests/audio/server/wav_server.py");
//   ASSERT_TRUE(server.ok());
//   std::string url = server.url("/wav/1100.wav");   // "http://127.0.0.1:PORT/wav/1100.wav"
// Header-only, so that every test group (the JVM one links no runtime) can use it. The port file
// lives in a TempDir of the server's own. Single owner.
#ifndef VANTRI_TESTS_SUPPORT_COMMON_SCRIPT_SERVER_H
#define VANTRI_TESTS_SUPPORT_COMMON_SCRIPT_SERVER_H

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "support/common/temp_dir.h"

extern char** environ;

namespace vantri_test {

class ScriptServer {
 public:
  explicit ScriptServer(const std::string& script) : dir_("server") {
    std::string portFile = dir_.file("port");
    char* argv[] = {const_cast<char*>("/usr/bin/python3"), const_cast<char*>(script.c_str()),
                    const_cast<char*>(portFile.c_str()), nullptr};
    if (posix_spawn(&pid_, argv[0], nullptr, nullptr, argv, environ) != 0) {
      pid_ = -1;
      return;
    }
    // The script renames a finished file into place: a port read here is whole.
    for (int i = 0; i < 200 && port_.empty(); ++i) {
      std::ifstream in(portFile);
      std::getline(in, port_);
      if (port_.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
  }
  ~ScriptServer() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
  }
  ScriptServer(const ScriptServer&) = delete;
  ScriptServer& operator=(const ScriptServer&) = delete;

  bool ok() const { return pid_ > 0 && !port_.empty(); }
  const std::string& port() const { return port_; }
  std::string url(const std::string& path) const { return "http://127.0.0.1:" + port_ + path; }

 private:
  TempDir dir_;
  pid_t pid_ = -1;
  std::string port_;
};

}  // namespace vantri_test

#endif  // VANTRI_TESTS_SUPPORT_COMMON_SCRIPT_SERVER_H
