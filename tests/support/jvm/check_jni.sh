# CheckJNI for the shell tests that start a JVM of their own, as the JVM fixture has it in
# process (jvm_fixture.h). Sourced:
#   . "$top/tests/support/jvm/check_jni.sh"
#   java $check_jni ... >"$work/out" 2>"$work/err"
#   warned="$(jni_warnings "$work/out" "$work/err")"    # empty when the JVM did not warn
# jni_warnings prints each warning the JVM printed with the line after it (the first frame),
# but those that CheckJNI raises inside the JDK's own font scaler (sun.font natives call into
# Java without checking for exceptions, whoever draws text), as the fixture leaves them out.
check_jni="-Xcheck:jni"
jni_warnings() {
  awk '
    pending != "" { if ($0 !~ /^\tat sun\.font\./) print pending "\n" $0; pending = ""; next }
    /^WARNING/ { pending = $0; next }
    END { if (pending != "") print pending }
  ' "$@"
}
