#!/usr/bin/env bash
# The JNI library must export JNI_OnLoad and Java_* functions only.
set -euo pipefail
lib="$1"
syms="$(nm -D --defined-only "$lib" | awk '{print $3}' | sed '/^$/d')"
echo "$syms" | grep -qx 'JNI_OnLoad' || { echo "JNI_OnLoad is not exported"; exit 1; }
bad="$(echo "$syms" | grep -vE '^(JNI_OnLoad|JNI_OnUnload|Java_.*)$' || true)"
if [ -n "$bad" ]; then
  echo "unexpected exported symbols:"; echo "$bad" | head -50; exit 1
fi
echo "exports ok: $(echo "$syms" | wc -l) symbols"
