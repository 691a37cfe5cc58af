package android.os;

/** Desktop stand-in for the Android handler: posts runnables to one looper's thread. */
public class Handler {
    private final Looper mLooper;

    public Handler() {
        this(Looper.myLooper());
    }

    public Handler(Looper looper) {
        if (looper == null) {
            throw new RuntimeException("Can't create handler without a looper");
        }
        mLooper = looper;
    }

    public final Looper getLooper() {
        return mLooper;
    }

    public final boolean post(Runnable r) {
        return mLooper.enqueue(r, 0);
    }

    public final boolean postDelayed(Runnable r, long delayMillis) {
        return mLooper.enqueue(r, delayMillis);
    }

    public final void removeCallbacks(Runnable r) {
        mLooper.remove(r);
    }
}
