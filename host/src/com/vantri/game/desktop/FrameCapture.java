package com.vantri.game.desktop;

/**
 * The run command's screenshot: while kept, every presented frame of the game is read back,
 * and the last one can be written as a PNG file.
 *
 * <pre>
 *   FrameCapture.keep(game.handle(), true);                    // before the first frame
 *   String why = FrameCapture.writePng(game.handle(), "out.png");   // null when written
 * </pre>
 */
public final class FrameCapture {
    private FrameCapture() {}

    public static void keep(long gameHandle, boolean keep) {
        nativeKeepFrames(gameHandle, keep);
    }

    /** Writes the last presented frame; null when written, else what went wrong. */
    public static String writePng(long gameHandle, String path) {
        return nativeWritePng(gameHandle, path);
    }

    private static native void nativeKeepFrames(long gameHandle, boolean keep);

    private static native String nativeWritePng(long gameHandle, String path);
}
