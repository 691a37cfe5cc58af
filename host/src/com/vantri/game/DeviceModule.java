package com.vantri.game;

import java.util.ArrayList;
import java.util.HashSet;
import java.util.List;
import java.util.Set;
import java.util.concurrent.CompletableFuture;
import java.util.concurrent.Executors;
import java.util.concurrent.Future;
import java.util.concurrent.RejectedExecutionException;
import java.util.concurrent.ScheduledExecutorService;
import java.util.concurrent.TimeUnit;
import java.util.function.Consumer;

/**
 * What the host's device-service modules share: a host thread of their own, on which each
 * answers the game as a device does (its sensor, its system service), and the record of every
 * call the library makes into it.
 *
 * <pre>
 *   ModuleLocationJNI location = new ModuleLocationJNI(game.handle(), answer, calls);
 *   location.create();           // UI thread, after the game is constructed: thread, then nativeCreate
 *   location.answer("{...}");    // any thread: an answer posted from the module's thread
 *   location.destroy();          // before the game is destructed: nativeDestroy, then the thread ends
 * </pre>
 *
 * The underscore methods of the modules are called by the library on the game's script thread;
 * each first tells the Calls (which may throw, to make the host method throw), then answers
 * from the module's thread. After destroy nothing more is posted.
 */
public abstract class DeviceModule {
    /** Hears each call of the library into a module, on the calling thread. */
    public interface Calls {
        /** module: the module's name ("location"); call: the method and its arguments, blank-separated. */
        void onCall(String module, String call);
    }

    private static final Calls NONE = (module, call) -> {};
    private static final Set<Class<?>> sInitialized = new HashSet<>();

    protected final long mGame;
    private final String mName;
    private final Calls mCalls;
    private ScheduledExecutorService mThread;

    protected DeviceModule(String name, long gameHandle, Calls calls) {
        mName = name;
        mGame = gameHandle;
        mCalls = calls != null ? calls : NONE;
    }

    public final String name() {
        return mName;
    }

    public final long gameHandle() {
        return mGame;
    }

    /** Starts the module's thread and hands the module to the game (NativeInit once per class, nativeCreate). */
    public final void create() {
        synchronized (sInitialized) {
            if (sInitialized.add(getClass())) {
                init();
            }
        }
        synchronized (this) {
            if (mThread == null) {
                mThread = Executors.newSingleThreadScheduledExecutor(r -> {
                    Thread t = new Thread(r, "vantri-device-" + mName);
                    t.setDaemon(true);
                    return t;
                });
            }
        }
        attach();
    }

    /** Takes the module back from the game (nativeDestroy) and ends its thread. */
    public final void destroy() {
        detach();
        ScheduledExecutorService thread;
        synchronized (this) {
            thread = mThread;
            mThread = null;
        }
        if (thread == null) {
            return;
        }
        thread.shutdownNow();
        try {
            thread.awaitTermination(5, TimeUnit.SECONDS);
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
        }
    }

    /** NativeInit. */
    protected abstract void init();

    /** nativeCreate. */
    protected abstract void attach();

    /** nativeDestroy. */
    protected abstract void detach();

    /** Tells the Calls of one call of the library. */
    protected final void record(String call) {
        mCalls.onCall(mName, call);
    }

    /**
     * Runs `work` on the module's thread after delayMs (0: as soon as it is free); the future
     * is done once it ran. Before create and after destroy nothing runs (the future is done).
     */
    protected final Future<?> post(long delayMs, Runnable work) {
        ScheduledExecutorService thread;
        synchronized (this) {
            thread = mThread;
        }
        if (thread != null) {
            try {
                return thread.schedule(work, Math.max(0, delayMs), TimeUnit.MILLISECONDS);
            } catch (RejectedExecutionException e) {
                // destroyed meanwhile
            }
        }
        return CompletableFuture.completedFuture(null);
    }

    /**
     * Timed events that follow a cue of the game (a sensor's start, a receiver's registration)
     * while it stays on: a new cue or stop() ends what the earlier cue still had to send.
     */
    protected final class Cue {
        private boolean mOn;
        private int mRound;

        /** Schedules each event its afterMs from now, handed to send on the module's thread. */
        public <T> void start(Iterable<Timed<T>> events, Consumer<T> send) {
            int round;
            synchronized (this) {
                mOn = true;
                round = ++mRound;
            }
            for (Timed<T> e : events) {
                post(e.afterMs, () -> {
                    synchronized (this) {
                        if (!mOn || mRound != round) {
                            return;
                        }
                    }
                    send.accept(e.value);
                });
            }
        }

        public synchronized void stop() {
            mOn = false;
            ++mRound;
        }

        public synchronized boolean on() {
            return mOn;
        }
    }

    /** Events every intervalMs, the first one interval after the cue. */
    protected static <T> Iterable<Timed<T>> every(long intervalMs, Iterable<T> values) {
        List<Timed<T>> out = new ArrayList<>();
        long at = 0;
        for (T v : values) {
            at += Math.max(1, intervalMs);
            out.add(new Timed<>(at, v));
        }
        return out;
    }

    /** One timed event of the device file: what happens, so many milliseconds after its cue. */
    public static final class Timed<T> {
        public final long afterMs;
        public final T value;

        public Timed(long afterMs, T value) {
            this.afterMs = afterMs;
            this.value = value;
        }
    }
}
