#!/usr/bin/env bash
# Builds the MP3 fuzz target with clang and runs it for a bounded time (default 60 s):
#   fuzz/run.sh [SECONDS]
# Seeds come from the MP3 reference material; a finding fails the run.
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
secs="${1:-60}"
out="$top/build-fuzz"
cmake -S "$top/fuzz" -B "$out" -G Ninja -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$out"
"$top/tools/make-mp3-fixtures.sh" "$out/fixtures"
mkdir -p "$out/corpus" "$out/seeds"
for f in "$out"/fixtures/*.mp3; do
  head -c 6000 "$f" > "$out/seeds/$(basename "$f" .mp3)"
done
cd "$out"
ASAN_OPTIONS="detect_leaks=1:abort_on_error=1" UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1" \
  ./mp3_fuzz -max_total_time="$secs" -max_len=16384 -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
  corpus seeds
