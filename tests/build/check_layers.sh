#!/usr/bin/env bash
# The layer walls of src/CMakeLists.txt hold.
#   check_layers.sh CASES CMAKE BUILD_DIR      (CASES: written by tests/CMakeLists.txt)
# 1. Every quoted include in a layer's files is found as the compiler finds it, from the file's
#    own folder or under the layer's include root (or the platform's headers), and none climbs
#    with "..": a header that no source of its layer compiles is held to the wall as well.
# 2. No layer's library leaves undefined a symbol that a higher layer's library defines (a reach
#    upward through a bare declaration, with no include to refuse).
# 3. Each compile case builds its one-line file as the given layer: "refused" must fail because
#    the header is not found, "allowed" must build.
set -uo pipefail
cases="$1"
cmake="$2"
build="$3"
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

also=()
while IFS=$'\t' read -r kind dirs _; do
  [ "$kind" = also ] && IFS=';' read -ra also <<< "$dirs"
done < "$cases"

found() {  # found INCLUDE DIR...: the include exists under one of the folders
  local inc="$1"
  shift
  for dir in "$@"; do
    [ -e "$dir/$inc" ] && return 0
  done
  return 1
}

files=0
while IFS=$'\t' read -r kind name root folders excludes; do
  [ "$kind" = layer ] || continue
  IFS=';' read -ra own <<< "$folders"
  IFS=';' read -ra skip <<< "$excludes"
  for folder in "${own[@]}"; do
    [ -d "$folder" ] || continue
    while IFS= read -r file; do
      for x in "${skip[@]}"; do
        [[ -n "$x" && "$file" == "$x"/* ]] && continue 2
      done
      files=$((files + 1))
      while IFS= read -r inc; do
        if [[ "$inc" == ../* || "$inc" == */../* ]]; then
          fail "$file: \"$inc\" climbs out of its folder"
        elif ! found "$inc" "$(dirname "$file")" "$root" "${also[@]}"; then
          fail "$file: \"$inc\" is not visible from layer $name"
        fi
      done < <(sed -nE 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]+)".*/\1/p' "$file")
    done < <(find "$folder" -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.c' \) | sort)
  done
done < "$cases"
[ "$files" -gt 0 ] || fail "no layer files found"
echo "includes: $files files checked"

defined() { nm -P -g --defined-only "$1" | awk 'NF >= 2 && $1 !~ /:$/ {print $1}' | sort -u; }
undefined() { nm -P -g --undefined-only "$1" | awk 'NF >= 2 && $1 !~ /:$/ {print $1}' | sort -u; }
archives=()
names=()
while IFS=$'\t' read -r kind name archive; do
  [ "$kind" = archive ] || continue
  names+=("$name")
  archives+=("$archive")
done < "$cases"
for ((i = 0; i < ${#archives[@]}; ++i)); do
  above="$(for ((j = i + 1; j < ${#archives[@]}; ++j)); do defined "${archives[j]}"; done | sort -u)"
  needs="$(comm -23 <(undefined "${archives[i]}") <(defined "${archives[i]}"))"
  while IFS= read -r sym; do
    [ -n "$sym" ] && fail "layer ${names[i]} needs $(c++filt "$sym"), defined only above it"
  done < <(comm -12 <(echo "$needs") <(echo "$above"))
done
echo "links: ${#archives[@]} layer libraries checked"

while IFS=$'\t' read -r kind expect target layer header; do
  [ "$kind" = compile ] || continue
  out="$("$cmake" --build "$build" --target "$target" 2>&1)"
  rc=$?
  if [ "$expect" = refused ]; then
    if [ "$rc" -eq 0 ]; then
      fail "$layer compiled \"$header\", a header of a layer above it"
    elif ! grep -F "$header" <<< "$out" | grep -qE 'No such file|file not found'; then
      fail "$layer: \"$header\" failed for another reason than not being found:"
      echo "$out" | tail -20
    else
      echo "refused as expected: $layer -> $header"
    fi
  elif [ "$rc" -ne 0 ]; then
    fail "$layer did not compile \"$header\", a header it may use:"
    echo "$out" | tail -20
  else
    echo "allowed as expected: $layer -> $header"
  fi
done < "$cases"

[ "$failures" -eq 0 ] || { echo "$failures failure(s)"; exit 1; }
echo "layer walls hold"
