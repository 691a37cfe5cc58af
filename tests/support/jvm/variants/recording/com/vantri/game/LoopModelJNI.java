package com.vantri.game;

import android.os.Handler;
import android.os.Looper;
import java.util.ArrayList;
import java.util.List;

/** A host loop model that records delayed posts and fires them only when a test says so. */
public class LoopModelJNI {
    private static final List<LoopModelJNI> sInstances = new ArrayList<>();
    private static final List<Long> sPosted = new ArrayList<>();
    private static volatile boolean sThrowOnPost;

    private final Handler mHandler = new Handler(Looper.getMainLooper());
    private volatile long mNativePtr;

    public LoopModelJNI() {
        synchronized (sInstances) {
            sInstances.add(this);
        }
    }

    void _jniSetNativePtr(long ptr) {
        mNativePtr = ptr;
    }

    void _jniPostDelay(int id, long delayMillis) {
        if (sThrowOnPost) {
            throw new IllegalStateException("timers refused");
        }
        synchronized (sPosted) {
            sPosted.add((long) id);
            sPosted.add(delayMillis);
        }
    }

    /** (number, delay) pairs of every delayed post so far. */
    public static long[] posted() {
        synchronized (sPosted) {
            long[] out = new long[sPosted.size()];
            for (int i = 0; i < out.length; i++) {
                out[i] = sPosted.get(i);
            }
            return out;
        }
    }

    public static void setThrowOnPost(boolean on) {
        sThrowOnPost = on;
    }

    /** Calls jniOnTimeout(id) on the UI thread for the index-th model made (-1: the latest). */
    public static void fire(int index, int id) {
        LoopModelJNI m;
        synchronized (sInstances) {
            m = sInstances.get(index < 0 ? sInstances.size() - 1 : index);
        }
        final LoopModelJNI model = m;
        model.mHandler.post(() -> model.jniOnTimeout(model.mNativePtr, id));
    }

    /** Calls jniOnNotifyAsync on the UI thread for the latest model. */
    public static void notifyLatest() {
        LoopModelJNI m;
        synchronized (sInstances) {
            m = sInstances.get(sInstances.size() - 1);
        }
        final LoopModelJNI model = m;
        model.mHandler.post(() -> model.jniOnNotifyAsync(model.mNativePtr));
    }

    private native void jniOnTimeout(long ptr, int id);

    private native void jniOnNotifyAsync(long ptr);
}
