package com.vantri.game.desktop;

import java.util.regex.Pattern;

/**
 * How a run ends: whatever the game's thread is doing, and whatever a host thread threw.
 *
 * <pre>
 *   RunEnd.watchHostErrors(() -> end(EXIT_DIED));   // at start: an error a host thread throws is fatal
 *   RunEnd.gameEnded();                             // the game's end (first call counts): the stop must
 *                                                   // be done within a few seconds from now
 *   RunEnd.atExit(() -> ...);                       // clean-up that must run however the run exits
 *   RunEnd.exit(status);                            // stops the host's own threads and exits
 * </pre>
 *
 * Once the game has ended (its exit request, the budget, the frame count, a fatal error) the
 * run's stop has STOP_GRACE_MS: past that (a game thread inside one long native call, a GL draw
 * or a 2D stroke that takes minutes, cannot be stopped from outside) the run says what the game
 * thread was doing and ends the process with status 3. At exit the host's own threads that wait
 * inside native code (the UI thread's looper, the JDK HTTP clients' selectors) are stopped first:
 * the JVM's exit waits 300 ms for any thread in native code. The last line of the run, written
 * by the process's last act, says how long after the game's end the process ended.
 */
final class RunEnd {
    static final int EXIT_DIED = 3;
    private static final long STOP_GRACE_MS = 3000;
    // The name the game's script thread carries when it is attached to the JVM.
    private static final String GAME_THREAD = "rt-game";
    // The JDK client's selector thread (jdk.internal.net.http): JDK 17 clients have no shutdown.
    private static final Pattern HTTP_SELECTOR = Pattern.compile("HttpClient-\\d+-SelectorManager");

    private static long sGameEnd = -1;   // System.nanoTime() of the game's end
    // Dropped when a host thread dies of an error: room for the report and the stop when the
    // error is the heap's exhaustion.
    private static volatile byte[] sReserve;
    private static final java.util.List<Runnable> sAtExit = new java.util.concurrent.CopyOnWriteArrayList<>();
    private static volatile String sStage = "ending the run";
    private static volatile String sGameState = "UNAVAILABLE";

    static {
        System.loadLibrary("vantri_android");
    }

    private RunEnd() {}

    private static native void nativeReportAtExit(long gameEndNanos);

    /**
     * Makes an error that a host thread does not catch a fatal error of the run: it is printed
     * with its text, and the run ends with status 3 (through `onFatal`; at once when the thread
     * is the run's main thread or the UI thread, or when the error is the JVM's own).
     */
    static void watchHostErrors(Runnable onFatal) {
        Thread main = Thread.currentThread();
        sReserve = new byte[1 << 20];
        Thread.setDefaultUncaughtExceptionHandler((thread, error) -> {
            sReserve = null;
            try {
                System.err.println("[vantri run] fatal error: " + error + " (in the host's thread \""
                        + thread.getName() + "\")");
                StackTraceElement[] stack = error.getStackTrace();
                if (stack.length > 0) {
                    System.err.println("[vantri run]   at " + stack[0]);
                }
            } catch (Throwable ignored) {
                // out of memory even for the message: the status still says it
            }
            // Without its main or UI thread the run cannot stop the game, and after an error of
            // the JVM itself (an exhausted heap) no step of the stop can be counted on.
            if (thread == main || thread == UiThread.thread() || error instanceof VirtualMachineError) {
                gameEnded();
                exit(EXIT_DIED);
            }
            onFatal.run();
        });
    }

    /** Runs `r` before the process exits, however it exits (clean-up of the run's files). */
    static void atExit(Runnable r) {
        sAtExit.add(r);
    }

    private static void runAtExit() {
        for (Runnable r : sAtExit) {
            try {
                r.run();
            } catch (RuntimeException e) {
                System.err.println("[vantri run] " + e);
            }
        }
    }

    /** What the run's stop is doing now, for the watchdog's report. */
    static void stage(String what) {
        sStage = what;
    }

    /** The game's last reported state, for the watchdog's report. */
    static void gameState(String name) {
        sGameState = name;
    }

    /** The game has ended: from now on the run's stop has STOP_GRACE_MS. Later calls do nothing. */
    static synchronized void gameEnded() {
        if (sGameEnd >= 0) {
            return;
        }
        sGameEnd = System.nanoTime();
        Thread t = new Thread(RunEnd::watch, "vantri-run-watchdog");
        t.setDaemon(true);
        t.start();
    }

    private static void watch() {
        long until = sGameEnd + STOP_GRACE_MS * 1_000_000L;
        for (long left; (left = until - System.nanoTime()) > 0; ) {
            try {
                Thread.sleep(Math.max(1, left / 1_000_000L));
            } catch (InterruptedException e) {
                return;
            }
        }
        System.out.flush();
        System.err.println("[vantri run] the game did not stop in time (" + sStage + ", the game "
                + sGameState + "): " + gameThreadActivity());
        System.err.flush();
        runAtExit();
        nativeReportAtExit(sGameEnd);
        Runtime.getRuntime().halt(EXIT_DIED);
    }

    /** What the game's thread is doing, as far as the JVM sees it. */
    static String gameThreadActivity() {
        Thread game = null;
        for (Thread t : liveThreads()) {
            if (t.getName().equals(GAME_THREAD)) {
                game = t;
            }
        }
        if (game == null) {
            return "the game thread is busy inside the runtime library";
        }
        StackTraceElement[] stack = game.getStackTrace();
        String state = "the game thread is " + game.getState();
        if (stack.length == 0) {
            return state + " inside the runtime library (native code, no host frames)";
        }
        StringBuilder b = new StringBuilder(state).append(" in ").append(stack[0]);
        for (StackTraceElement e : stack) {
            if (e.getClassName().startsWith("com.vantri.")) {
                if (e != stack[0]) {
                    b.append(", called from ").append(e);
                }
                break;
            }
        }
        return b.toString();
    }

    /**
     * Stops the host's threads that wait inside native code, then exits with the status; the
     * closing line is written at the process's end.
     */
    static void exit(int status) {
        synchronized (RunEnd.class) {
            if (sGameEnd < 0) {
                sGameEnd = System.nanoTime();
            }
        }
        stage("stopping the host's threads");
        UiThread.stop();
        for (Thread t : liveThreads()) {
            if (HTTP_SELECTOR.matcher(t.getName()).matches()) {
                t.interrupt();  // its selector wakes, and the thread closes the client and ends
                try {
                    t.join(200);
                } catch (InterruptedException e) {
                    break;
                }
            }
        }
        runAtExit();
        System.out.flush();
        nativeReportAtExit(sGameEnd);
        System.exit(status);
    }

    private static Thread[] liveThreads() {
        ThreadGroup root = Thread.currentThread().getThreadGroup();
        while (root.getParent() != null) {
            root = root.getParent();
        }
        Thread[] threads = new Thread[root.activeCount() + 16];
        int n = root.enumerate(threads, true);
        Thread[] live = new Thread[n];
        System.arraycopy(threads, 0, live, 0, n);
        return live;
    }
}
