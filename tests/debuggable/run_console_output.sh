#!/usr/bin/env bash
# The run command end to end: a game package that logs 10,000 lines prints all of them to
# stdout, in order, as the lines stand, and nothing else.
#   run_console_output.sh BUILD_DIR
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
export VANTRI_BUILD_DIR="$1" VANTRI_RUN_NO_BUILD=1 VANTRI_LOG_STDERR=0
. "$top/tests/support/common/temp_dir.sh" run-console
mkdir "$work/pkg"
cat > "$work/pkg/game.js" <<'JS'
for (var i = 0; i < 10000; ++i) console.log('line %d of', i, 'the run');
JS
status=0
"$top/vantri" run --seconds 2 "$work/pkg" >"$work/out" 2>"$work/err" || status=$?
if [ "$status" -ne 0 ]; then
  echo "run exited with $status"; tail -20 "$work/err"; exit 1
fi
seq 0 9999 | sed "s/.*/line & of the run/" >"$work/expected"
if ! diff -q "$work/expected" "$work/out" >/dev/null; then
  echo "stdout differs from the 10,000 expected lines ($(wc -l <"$work/out") lines printed):"
  diff "$work/expected" "$work/out" | head -10
  exit 1
fi
if grep -q "WARNING" "$work/err"; then
  echo "the JVM warned:"; grep -m5 "WARNING" "$work/err"; exit 1
fi
echo "10000 lines in order"
