package com.vantri.game.desktop;

/**
 * The frames a run's view presents, as the run command counts them: --frames N ends the run at
 * the Nth, and the count stops when the run ends (its budget passed, the Nth frame, the game's
 * exit), so that what the run prints is what it saw. A run that waits for frames says so once
 * when none has come after NOTICE_NS; one that no time budget bounds ends once nothing has been
 * presented for IDLE_LIMIT_NS.
 *
 * <pre>
 *   PresentedFrames frames = new PresentedFrames(wanted, deadline, System.nanoTime());
 *   if (frames.presented(System.nanoTime())) end();      // the view's listener, each frame
 *   switch (frames.check(System.nanoTime())) { ... }     // the waiting thread, now and then
 *   frames.close();                                      // the run ends
 *   long n = frames.count();
 * </pre>
 *
 * Times are System.nanoTime() values. Any thread.
 */
public final class PresentedFrames {
    /** After this long without a frame a run waiting for frames says so, once. */
    public static final long NOTICE_NS = 5_000_000_000L;
    /** A run waiting for frames, with no time budget, ends after this long without one. */
    public static final long IDLE_LIMIT_NS = 30_000_000_000L;

    /** What the waiting thread is to do. */
    public enum Check { NOTHING, NOTICE, IDLE }

    private final long mWanted;
    private final long mDeadline;
    private final long mStart;
    private long mCount;
    private long mLastAt;
    private boolean mClosed;
    private boolean mNoticed;

    /**
     * @param wanted   the frames that end the run (--frames), 0 or less for none
     * @param deadline when the run's time budget ends, Long.MAX_VALUE for none
     * @param start    when the run began waiting
     */
    public PresentedFrames(long wanted, long deadline, long start) {
        mWanted = wanted;
        mDeadline = deadline;
        mStart = start;
        mLastAt = start;
    }

    /** Counts a frame presented at `now`; true when it is the frame that ends the run. */
    public synchronized boolean presented(long now) {
        if (mClosed || (mDeadline != Long.MAX_VALUE && now - mDeadline >= 0)) {
            return false;
        }
        ++mCount;
        mLastAt = now;
        if (mWanted > 0 && mCount >= mWanted) {
            mClosed = true;
            return true;
        }
        return false;
    }

    /**
     * NOTICE once when the run waits for frames and none came after NOTICE_NS; IDLE (and the
     * count stops) when none came for IDLE_LIMIT_NS and no time budget bounds the run.
     */
    public synchronized Check check(long now) {
        if (mClosed || mWanted <= 0) {
            return Check.NOTHING;
        }
        if (mDeadline == Long.MAX_VALUE && now - mLastAt >= IDLE_LIMIT_NS) {
            mClosed = true;
            return Check.IDLE;
        }
        if (!mNoticed && mCount == 0 && now - mStart >= NOTICE_NS) {
            mNoticed = true;
            return Check.NOTICE;
        }
        return Check.NOTHING;
    }

    /** Frames presented from now on are not the run's. */
    public synchronized void close() {
        mClosed = true;
    }

    public synchronized long count() {
        return mCount;
    }
}
