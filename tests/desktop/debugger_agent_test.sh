#!/usr/bin/env bash
# The debugger agent of games run by `./vantri run` against the build in $1, checked by
# debugger_agent_check.py (Debian's python3 with python3-websockets, curl, and Debian's node for
# `node inspect`).
set -uo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
export VANTRI_BUILD_DIR="$1" VANTRI_RUN_NO_BUILD=1 VANTRI_LOG_STDERR=1  # the checks read the log
exec /usr/bin/python3 "$top/tests/desktop/debugger_agent_check.py"
