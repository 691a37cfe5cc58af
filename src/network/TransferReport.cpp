/*
 * Joins header lines and works out transfer percentages for the host's reports.
 */
#include "network/TransferReport.h"

#include <cmath>

std::string transferJoinLines(const std::vector<std::string>& lines) {
  std::string out;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) out += "\r\n";
    out += lines[i];
  }
  return out;
}

int32_t transferProgress(int64_t done, int64_t expected) {
  if (expected < 1) return 0;
  // done * 100 first: the integer percentages come out exact (29 of 100 is 29, not 28.999...).
  double percent = std::trunc(static_cast<double>(done) * 100.0 / static_cast<double>(expected));
  // Clamped before the cast, which is undefined for a double out of range: 30000000 of 1 would be
  // 3000000000.
  if (percent >= 2147483647.0) return INT32_MAX;
  if (percent <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(percent);
}
