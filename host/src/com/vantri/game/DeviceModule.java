package com.vantri.game;

import java.util.concurrent.CompletableFuture;
import java.util.concurrent.Executors;
import java.util.concurrent.Future;
import java.util.concurrent.RejectedExecutionException;
import java.util.concurrent.ScheduledExecutorService;
import java.util.concurrent.TimeUnit;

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

    /** Starts the module's thread and hands the module to the game (nativeCreate). */
    public final void create() {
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

    /** NativeInit once per class, then nativeCreate. */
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
