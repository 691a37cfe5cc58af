package android.view;

/**
 * Desktop stand-in for the Android surface that the game view hands to native code: a
 * headless drawing target of a fixed size, backed by one native window
 * (libvantri_android.so, android/native_window.h) that native code obtains with
 * ANativeWindow_fromSurface.
 *
 * <pre>
 *   Surface surface = new Surface(1280, 720);
 *   ...                   // natives take their own window references
 *   surface.release();    // drops this object's reference
 * </pre>
 */
public class Surface {
    static {
        System.loadLibrary("vantri_android");
    }

    // The native window; this object holds one reference to it until release().
    private long mNativeObject;
    private final int mWidth;
    private final int mHeight;

    public Surface(int width, int height) {
        mWidth = Math.max(width, 0);
        mHeight = Math.max(height, 0);
        mNativeObject = nativeCreate(mWidth, mHeight);
    }

    public synchronized boolean isValid() {
        return mNativeObject != 0;
    }

    public int getWidth() {
        return mWidth;
    }

    public int getHeight() {
        return mHeight;
    }

    public synchronized void release() {
        if (mNativeObject != 0) {
            nativeRelease(mNativeObject);
            mNativeObject = 0;
        }
    }

    /** The window with a new reference for the caller, or 0 once released. */
    synchronized long acquireNativeWindow() {
        if (mNativeObject == 0) return 0;
        nativeAcquire(mNativeObject);
        return mNativeObject;
    }

    private static native long nativeCreate(int width, int height);

    private static native void nativeAcquire(long window);

    private static native void nativeRelease(long window);
}
