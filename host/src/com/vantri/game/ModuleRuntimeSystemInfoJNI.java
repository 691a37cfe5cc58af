package com.vantri.game;

/**
 * The host's system information, asked for by the game's runtime object
 * (_getSystemInfoSync, _getSystemInfo). The desktop stand-in answers a small JSON text.
 *
 * <pre>
 *   ModuleRuntimeSystemInfoJNI info = new ModuleRuntimeSystemInfoJNI();
 *   info.nativeCreate(game.handle());    // after construct; the game system keeps it
 * </pre>
 */
public class ModuleRuntimeSystemInfoJNI {
    public static native void NativeInit();

    public native void nativeCreate(long handle);

    public native void nativeDestroy(long handle);

    /** Called by the library on the game's script thread. */
    String _getSystemInfo(int pixelRatio) {
        return "{\"platform\":\"desktop\",\"system\":\"" + jsonText(System.getProperty("os.name")) + "\","
                + "\"pixelRatio\":" + pixelRatio + ",\"screenWidth\":1280,\"screenHeight\":720,"
                + "\"windowWidth\":1280,\"windowHeight\":720,\"language\":\"en\"}";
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
