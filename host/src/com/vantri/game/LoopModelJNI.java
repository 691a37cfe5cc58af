package com.vantri.game;

import android.os.Handler;
import android.os.Looper;

/**
 * Times the native main-thread loop model's delayed posts on the UI thread. The native side
 * creates one instance, hands it its handle, and asks for a callback per delayed message;
 * every callback comes exactly once, on the UI (main) looper's thread, no sooner than asked.
 */
public class LoopModelJNI {
    private final Handler mHandler;
    private volatile long mNativePtr;

    public LoopModelJNI() {
        mHandler = new Handler(Looper.getMainLooper());
    }

    /** Called once by the native side, right after construction. */
    void _jniSetNativePtr(long ptr) {
        mNativePtr = ptr;
    }

    /** Called by the native side from any thread: call jniOnTimeout(id) after delayMillis. */
    void _jniPostDelay(final int id, long delayMillis) {
        final long ptr = mNativePtr;
        mHandler.postDelayed(() -> jniOnTimeout(ptr, id), delayMillis);
    }

    /** Asks the native model to drain its queue on the UI thread. */
    public void notifyAsync() {
        final long ptr = mNativePtr;
        mHandler.post(() -> jniOnNotifyAsync(ptr));
    }

    private native void jniOnTimeout(long ptr, int id);

    private native void jniOnNotifyAsync(long ptr);
}
