package com.vantri.game;

/**
 * The host's system information, asked for by the game's runtime object
 * (_getSystemInfoSync, _getSystemInfo). The desktop stand-in answers a small JSON text.
 *
 * <pre>
 *   ModuleRuntimeSystemInfoJNI info = new ModuleRuntimeSystemInfoJNI(1280, 720);   // the view's size
 *   info.nativeCreate(game.handle());    // after construct; the game system keeps it
 * </pre>
 */
public class ModuleRuntimeSystemInfoJNI {
    private final int mViewWidth;
    private final int mViewHeight;

    /** For a view of 1280x720 pixels. */
    public ModuleRuntimeSystemInfoJNI() {
        this(1280, 720);
    }

    /** For a view of the size in pixels. */
    public ModuleRuntimeSystemInfoJNI(int viewWidth, int viewHeight) {
        mViewWidth = viewWidth;
        mViewHeight = viewHeight;
    }

    public static native void NativeInit();

    public native void nativeCreate(long handle);

    public native void nativeDestroy(long handle);

    /**
     * Called by the library on the game's script thread. The view fills the screen; both sizes
     * are in the game's units, the view's pixels divided by the pixel ratio, as the game's
     * window-resize notices give them.
     */
    String _getSystemInfo(int pixelRatio) {
        int ratio = Math.max(pixelRatio, 1);
        int width = mViewWidth / ratio;
        int height = mViewHeight / ratio;
        return "{\"platform\":\"desktop\",\"system\":\"" + jsonText(System.getProperty("os.name")) + "\","
                + "\"pixelRatio\":" + pixelRatio + ",\"screenWidth\":" + width + ",\"screenHeight\":" + height + ","
                + "\"windowWidth\":" + width + ",\"windowHeight\":" + height + ",\"language\":\"en\"}";
    }

    private static String jsonText(String s) {
        if (s == null) {
            return "";
        }
        StringBuilder b = new StringBuilder();
        for (char c : s.toCharArray()) {
            if (c == '"' || c == '\\') {
                b.append('\\');
            }
            if (c >= 0x20) {
                b.append(c);
            }
        }
        return b.toString();
    }
}
