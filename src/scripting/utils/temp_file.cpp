/*
 * Builds names from the clock, random bits and a counter, then lets the kernel decide whether a
 * name is free by creating the file exclusively. One creation loop takes a directory path and a
 * source of names, the other an open directory descriptor. Both try again when a name is taken or
 * the call was interrupted, up to the same limit, and return other errors negated at once. The
 * caller owns the descriptor and has to remove the file.
 */
#include "scripting/utils/temp_file.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>

namespace {

std::atomic<uint64_t> g_temp_counter{0};

bool random_fill(void* buf, size_t len) {
  auto* p = static_cast<uint8_t*>(buf);
  size_t got = 0;
  while (got < len) {
    ssize_t n = getrandom(p + got, len - got, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  if (got == len) return true;
  int fd = open("/dev/urandom", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  // The device file starts again from byte 0, overwriting what getrandom() may have delivered.
  got = 0;
  while (got < len) {
    ssize_t n = read(fd, p + got, len - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  close(fd);
  return got == len;
}

// Last resort when the kernel gives no randomness: a mix of the clock, the process and the
// counter. Names stay distinct; creation with O_EXCL keeps them safe even when guessed.
uint64_t fallback_random(uint64_t counter) {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  uint64_t x = (static_cast<uint64_t>(ts.tv_sec) * 1000000000ull + static_cast<uint64_t>(ts.tv_nsec)) ^
               (static_cast<uint64_t>(getpid()) << 32) ^ (counter * 0x9E3779B97F4A7C15ull);
  x ^= x >> 30;
  x *= 0xBF58476D1CE4E5B9ull;
  x ^= x >> 27;
  x *= 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

}  // namespace

std::string make_temp_file_name() {
  // Relaxed order is enough: only the distinct value matters, and no other data is published
  // through the counter.
  uint64_t counter = g_temp_counter.fetch_add(1, std::memory_order_relaxed);
  uint64_t r = 0;
  if (!random_fill(&r, sizeof r)) r = fallback_random(counter);
  char buf[96];
  // A uint64_t has at most 20 digits, so zero padding gives r a fixed width and the counter after
  // it cannot blur into it. The longest name is 7 + 20 + 20 + 20 characters, which fits in 96
  // bytes.
  snprintf(buf, sizeof buf, "tmpfile%lld%020" PRIu64 "%" PRIu64, static_cast<long long>(time(nullptr)), r, counter);
  return buf;
}

int temp_file_create_named(const std::string& directory, const std::string& extension, std::string* path,
                           const std::function<std::string()>& nextName) {
  // A slash in the extension would put the file in another directory than the one given.
  if (directory.empty() || extension.find('/') != std::string::npos) return -EINVAL;
  std::string prefix = directory;
  if (prefix.back() != '/') prefix.push_back('/');
  for (int attempt = 0; attempt < kTempFileCreateAttempts; ++attempt) {
    std::string name = nextName();
    // nextName is the caller's code, so its result is checked on each attempt.
    if (name.empty() || name.find('/') != std::string::npos) return -EINVAL;
    std::string candidate = prefix + name + extension;
    int fd = open(candidate.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
      if (path != nullptr) *path = std::move(candidate);
      return fd;
    }
    if (errno != EEXIST && errno != EINTR) return -errno;
  }
  return -EEXIST;
}

int temp_file_create_at(int dirfd, const std::string& prefix, std::string* name) {
  if (dirfd < 0 || prefix.find('/') != std::string::npos) return -EINVAL;
  for (int attempt = 0; attempt < kTempFileCreateAttempts; ++attempt) {
    std::string candidate = prefix + make_temp_file_name();
    int fd = openat(dirfd, candidate.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
      if (name != nullptr) *name = std::move(candidate);
      return fd;
    }
    if (errno != EEXIST && errno != EINTR) return -errno;
  }
  return -EEXIST;
}

int temp_file_create(const std::string& directory, const std::string& extension, std::string* path) {
  return temp_file_create_named(directory, extension, path, make_temp_file_name);
}
