# The shell tests' temporary directory, as temp_dir.h is the C++ tests': sourced with a tag,
#   . "$top/tests/support/common/temp_dir.sh" run-command
# it makes $work ($TMPDIR, else /tmp, /vantri-TAG-XXXXXX) and removes it when the script ends,
# by exit or by a signal. rm -rf removes links without following them.
work="$(mktemp -d "${TMPDIR:-/tmp}/vantri-$1-XXXXXX")" || exit 1
trap 'rm -rf "$work"' EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM
