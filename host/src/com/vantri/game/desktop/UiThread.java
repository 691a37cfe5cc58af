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
 *   UiThread.start("vantrijs_runtime");   // returns once the library is loaded
 *   UiThread.handler().post(() -> ...);   // runs on the UI thread
 * </pre>
 */
public final class UiThread {
    private static Thread sThread;
    private static Handler sHandler;

    private UiThread() {}

    /** Starts the UI thread once; later calls return at once. Throws what the load threw. */
    public static synchronized void start(String libraryName) throws Throwable {
        if (sThread != null) {
            return;
        }
        final Object lock = new Object();
        final Throwable[] failure = new Throwable[1];
        final boolean[] ready = new boolean[1];
        Thread t = new Thread(() -> {
            Looper.prepareMainLooper();
            try {
                System.loadLibrary(libraryName);
                GameSystemJNI.NativeInit(UiThread.class.getClassLoader());
                ModuleRuntimeAudioJNI.init();  // before any game makes a platform player
            } catch (Throwable e) {
                failure[0] = e;
            }
            synchronized (lock) {
                ready[0] = true;
                lock.notifyAll();
            }
            if (failure[0] == null) {
                Looper.loop();
            }
        }, "vantri-ui");
        t.setDaemon(true);
        t.start();
        synchronized (lock) {
            while (!ready[0]) {
                lock.wait();
            }
        }
        if (failure[0] != null) {
            throw failure[0];
        }
        sThread = t;
        sHandler = new Handler(Looper.getMainLooper());
    }

    public static synchronized Handler handler() {
        return sHandler;
    }

    public static synchronized Thread thread() {
        return sThread;
    }

    /** Runs r on the UI thread and waits for it; rethrows what it threw. */
    public static void runSync(Runnable r) throws Throwable {
        if (Thread.currentThread() == thread()) {
            r.run();
            return;
        }
        final Object lock = new Object();
        final boolean[] done = new boolean[1];
        final Throwable[] failure = new Throwable[1];
        handler().post(() -> {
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
        synchronized (lock) {
            while (!done[0]) {
                lock.wait();
            }
        }
        if (failure[0] != null) {
            throw failure[0];
        }
    }
}
