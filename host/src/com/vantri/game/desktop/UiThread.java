package com.vantri.game.desktop;

import android.os.Handler;
import android.os.Looper;
import com.vantri.game.GameSystemJNI;
import com.vantri.game.ModuleRuntimeAudioJNI;

/**
 * The desktop host's UI (main) thread: prepares the main looper, loads the runtime library
 * (whose JNI_OnLoad makes this thread the runtime's main thread), hands over the class
 * loader and readies the platform player's class, then runs the looper.
 *
 * <pre>
 *   UiThread.begin("vantrijs_runtime");   // returns at once; the library loads meanwhile
 *   UiThread.start("vantrijs_runtime");   // returns once the library is loaded
 *   UiThread.handler().post(() -> ...);   // runs on the UI thread
 * </pre>
 */
public final class UiThread {
    private static Thread sThread;
    private static Handler sHandler;
    private static final Object sLoad = new Object();
    private static Thread sStarting;   // under sLoad
    private static boolean sLoaded;    // under sLoad
    private static Throwable sFailure; // under sLoad

    private UiThread() {}

    /**
     * Starts the UI thread, which loads the library, and returns at once: the load (most of it
     * the dynamic linker's) overlaps what the caller does meanwhile. start waits for it.
     */
    public static void begin(String libraryName) {
        synchronized (sLoad) {
            if (sStarting != null) {
                return;
            }
            Thread t = new Thread(() -> {
                Looper.prepareMainLooper();
                Throwable failure = null;
                try {
                    System.loadLibrary(libraryName);
                    GameSystemJNI.NativeInit(UiThread.class.getClassLoader());
                    ModuleRuntimeAudioJNI.init();  // before any game makes a platform player
                } catch (Throwable e) {
                    failure = e;
                }
                synchronized (sLoad) {
                    sFailure = failure;
                    sLoaded = true;
                    sLoad.notifyAll();
                }
                if (failure == null) {
                    Looper.loop();
                }
            }, "vantri-ui");
            t.setDaemon(true);
            t.start();
            sStarting = t;
        }
    }

    /** Starts the UI thread once (begin) and waits until it runs; throws what the load threw. */
    public static void start(String libraryName) throws Throwable {
        begin(libraryName);
        Thread t;
        synchronized (sLoad) {
            while (!sLoaded) {
                sLoad.wait();
            }
            if (sFailure != null) {
                throw sFailure;
            }
            t = sStarting;
        }
        synchronized (UiThread.class) {
            if (sThread == null) {
                sThread = t;
                sHandler = new Handler(Looper.getMainLooper());
            }
        }
    }

    public static synchronized Handler handler() {
        return sHandler;
    }

    public static synchronized Thread thread() {
        return sThread;
    }

    /**
     * Ends the UI thread's looper and waits a little for the thread to end (a thread left
     * polling inside native code holds the JVM's exit). Later runSync calls throw.
     */
    public static void stop() {
        Thread t = thread();
        Looper looper = Looper.getMainLooper();
        if (t == null || looper == null || Thread.currentThread() == t) {
            return;
        }
        looper.quit();
        try {
            t.join(500);
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
        }
    }

    /**
     * Runs r on the UI thread and waits for it; rethrows what it threw. Throws
     * IllegalStateException when the UI thread has ended (stopped, or killed by an error).
     */
    public static void runSync(Runnable r) throws Throwable {
        if (Thread.currentThread() == thread()) {
            r.run();
            return;
        }
        final Object lock = new Object();
        final boolean[] done = new boolean[1];
        final Throwable[] failure = new Throwable[1];
        Thread ui = thread();
        boolean posted = handler().post(() -> {
            try {
                r.run();
            } catch (Throwable e) {
                failure[0] = e;
            }
            synchronized (lock) {
                done[0] = true;
                lock.notifyAll();
            }
        });
        boolean ran;
        synchronized (lock) {
            while (posted && !done[0] && ui.isAlive()) {
                lock.wait(100);
            }
            ran = done[0];
        }
        if (!ran) {
            throw new IllegalStateException("the UI thread has ended");
        }
        if (failure[0] != null) {
            throw failure[0];
        }
    }
}
