package android.os;

import java.util.PriorityQueue;

/**
 * Desktop stand-in for the Android looper: a thread's queue of runnables, polled on the
 * thread's native looper (libvantri_android.so, android/looper.h), so that native code can
 * register descriptors on the same thread with ALooper_addFd.
 *
 * <pre>
 *   Looper.prepareMainLooper();   // on the UI thread
 *   ...                           // System.loadLibrary(...) may now use ALooper_forThread()
 *   Looper.loop();                // runs until quit()
 * </pre>
 */
public final class Looper {
    static {
        System.loadLibrary("vantri_android");
    }

    private static final ThreadLocal<Looper> sThreadLocal = new ThreadLocal<>();
    private static Looper sMainLooper;

    private static final class Entry implements Comparable<Entry> {
        final Runnable runnable;
        final long whenNanos;
        final long seq;

        Entry(Runnable runnable, long whenNanos, long seq) {
            this.runnable = runnable;
            this.whenNanos = whenNanos;
            this.seq = seq;
        }

        @Override
        public int compareTo(Entry o) {
            int c = Long.compare(whenNanos, o.whenNanos);
            return c != 0 ? c : Long.compare(seq, o.seq);
        }
    }

    private final Thread mThread;
    private final long mPtr;
    private final PriorityQueue<Entry> mQueue = new PriorityQueue<>();
    private long mSeq;
    private boolean mQuitting;

    private Looper() {
        mThread = Thread.currentThread();
        mPtr = nativePrepare();
    }

    public static void prepare() {
        if (sThreadLocal.get() != null) {
            throw new RuntimeException("Only one Looper may be created per thread");
        }
        sThreadLocal.set(new Looper());
    }

    public static void prepareMainLooper() {
        prepare();
        synchronized (Looper.class) {
            if (sMainLooper != null) {
                throw new IllegalStateException("The main Looper has already been prepared.");
            }
            sMainLooper = myLooper();
            Looper.class.notifyAll();
        }
    }

    public static synchronized Looper getMainLooper() {
        return sMainLooper;
    }

    public static Looper myLooper() {
        return sThreadLocal.get();
    }

    public Thread getThread() {
        return mThread;
    }

    public boolean isCurrentThread() {
        return Thread.currentThread() == mThread;
    }

    /** Runs the calling thread's queue and native looper until {@link #quit}. */
    public static void loop() {
        Looper me = myLooper();
        if (me == null) {
            throw new RuntimeException("No Looper; Looper.prepare() wasn't called on this thread.");
        }
        try {
            while (true) {
                Runnable next;
                int timeoutMillis;
                synchronized (me) {
                    if (me.mQuitting) {
                        return;
                    }
                    Entry head = me.mQueue.peek();
                    long now = System.nanoTime();
                    if (head != null && head.whenNanos <= now) {
                        me.mQueue.poll();
                        next = head.runnable;
                        timeoutMillis = 0;
                    } else {
                        next = null;
                        if (head == null) {
                            timeoutMillis = -1;
                        } else {
                            long ms = (head.whenNanos - now + 999_999) / 1_000_000;
                            timeoutMillis = (int) Math.min(ms, Integer.MAX_VALUE);
                        }
                    }
                }
                if (next != null) {
                    next.run();
                    nativePollOnce(0);
                } else {
                    nativePollOnce(timeoutMillis);
                }
            }
        } finally {
            me.dispose();
        }
    }

    public void quit() {
        synchronized (this) {
            mQuitting = true;
            mQueue.clear();
        }
        nativeWake(mPtr);
    }

    boolean enqueue(Runnable r, long delayMillis) {
        synchronized (this) {
            if (mQuitting) {
                return false;
            }
            long when = System.nanoTime() + Math.max(0, delayMillis) * 1_000_000L;
            mQueue.add(new Entry(r, when, mSeq++));
        }
        nativeWake(mPtr);
        return true;
    }

    synchronized void remove(Runnable r) {
        mQueue.removeIf(e -> e.runnable == r);
    }

    private void dispose() {
        synchronized (Looper.class) {
            if (sMainLooper == this) {
                sMainLooper = null;
            }
        }
        sThreadLocal.remove();
        nativeRelease(mPtr);
    }

    private static native long nativePrepare();

    private static native int nativePollOnce(int timeoutMillis);

    private static native void nativeWake(long ptr);

    private static native void nativeRelease(long ptr);
}
