// main of the JVM tests: the JVM is never destroyed (its threads outlive main), so the process
// ends with _exit once the results are written.
#include <gtest/gtest.h>
#include <stdio.h>
#include <unistd.h>

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  int rc = RUN_ALL_TESTS();
  fflush(stdout);
  fflush(stderr);
  _exit(rc);
}
