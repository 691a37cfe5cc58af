#!/usr/bin/env bash
# Makes the desktop host's class archive: one run of the training game (host/training) by the run
# command's JVM writes every class it loaded (the JDK's and the host's) to ARCHIVE, which later
# runs map instead of loading and verifying those classes again. Never fails the build: without an
# archive the run command runs without one.
#   make_class_archive.sh JAVA ARCHIVE RUNTIME_DIR PLATFORM_DIR JAR CORE_ASSETS TRAINING_PACKAGE
set -u
java="$1" archive="$2" runtime="$3" platform="$4" jar="$5" assets="$6" package="$7"
rm -f "$archive"
log="$archive.log"
# The same collector as the run command's (vantri run): the archive is only used with its own.
if VANTRI_LOG_STDERR=0 timeout 120 "$java" -XX:+UseSerialGC -Xms8m -XX:-UsePerfData \
     -XX:ArchiveClassesAtExit="$archive" -Xlog:cds=off -Xlog:cds+dynamic=off \
     -Djava.library.path="$runtime:$platform" -cp "$jar" com.vantri.game.desktop.RunGame \
     --core-assets "$assets" --seconds 30 "$package" >"$log" 2>&1 && [ -s "$archive" ]; then
  rm -f "$log"
else
  rm -f "$archive"
  echo "note: no class archive of the desktop host (runs start without one); see $log" >&2
fi
exit 0
