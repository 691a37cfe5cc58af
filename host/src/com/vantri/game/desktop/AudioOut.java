package com.vantri.game.desktop;

/**
 * The run command's --audio-out file: the desktop audio device mixes every output stream the
 * game opens into one WAV file (the first stream's rate and channels, 16-bit or 32-bit float
 * samples), whose header is complete however the run ends.
 *
 * <pre>
 *   String why = AudioOut.open(path);   // null when the file is open
 *   ...
 *   AudioOut.close();                   // writes what is left
 * </pre>
 */
public final class AudioOut {
    static {
        System.loadLibrary("vantri_android");
    }

    private AudioOut() {}

    /** Opens the file (replacing it); null on success, else the reason. */
    public static String open(String path) {
        return nativeOpen(path);
    }

    /** Writes what is left and closes the file; safe when none is open. */
    public static void close() {
        nativeClose();
    }

    private static native String nativeOpen(String path);
    private static native void nativeClose();
}
