// Names and creation of temporary files (canvas export, image saving, the file layer).
//   std::string path;
//   int fd = temp_file_create(tempDir, ".png", &path);   // fd >= 0, or -errno
//   if (fd >= 0) { write(fd, ...); close(fd); }
// make_temp_file_name() gives "tmpfile" + time in seconds + 20 random decimal digits (from the
// kernel's random source) + a process-wide atomic counter; the caller adds directory and
// extension. temp_file_create() makes the file with O_CREAT|O_EXCL|O_NOFOLLOW, mode 0600, and
// takes a fresh name when one already exists, so it never opens or follows what is there.
// All functions are thread-safe.
#ifndef VANTRI_SCRIPTING_UTILS_TEMP_FILE_H
#define VANTRI_SCRIPTING_UTILS_TEMP_FILE_H

#include <functional>
#include <string>

std::string make_temp_file_name();

// Creates directory + "/" + make_temp_file_name() + extension and opens it read-write
// (close-on-exec). Returns the descriptor and stores the path in *path (when not null), or a
// negative errno: -EINVAL for an empty directory or an extension holding '/', -EEXIST after
// kTempFileCreateAttempts names that all existed, else open()'s error.
int temp_file_create(const std::string& directory, const std::string& extension, std::string* path);

// As temp_file_create, with the names taken from nextName (tests give predictable names here).
int temp_file_create_named(const std::string& directory, const std::string& extension, std::string* path,
                           const std::function<std::string()>& nextName);

// As temp_file_create, in the directory open as dirfd (a file written beside its target): the
// name is prefix + make_temp_file_name(), stored without directory in *name.
int temp_file_create_at(int dirfd, const std::string& prefix, std::string* name);

constexpr int kTempFileCreateAttempts = 100;

#endif  // VANTRI_SCRIPTING_UTILS_TEMP_FILE_H
