package com.vantri.game.testing;

import android.content.Context;
import com.vantri.game.GameSystemJNI;
import com.vantri.game.desktop.UiThread;

/**
 * Drives one game through GameSystemJNI on the host's UI thread, as the host does, and
 * records what the library reports: "pre N", "state N", "fail N TEXT", "exit TEXT", "fatal TEXT".
 */
public final class GameDriver implements GameSystemJNI.Listener {
    private final EventLog mEvents = new EventLog();
    private final GameSystemJNI mGame = new GameSystemJNI(this);

    private void add(String event) {
        mEvents.add(event);
    }

    /** The events since the last call. */
    public String[] takeEvents() {
        return mEvents.take();
    }

    public long handle() {
        return mGame.handle();
    }

    /** Runs one host call on the UI thread: construct, create, start, play, pause, stop, destroy, destruct. */
    public boolean step(String name, String text, String[] options) throws Throwable {
        boolean[] result = new boolean[1];
        UiThread.runSync(() -> {
            switch (name) {
                case "construct": result[0] = mGame.construct(new Context(), "", options); break;
                case "create": result[0] = mGame.create(options); break;
                case "start": result[0] = mGame.start(text); break;
                case "play": result[0] = mGame.play(); break;
                case "pause": result[0] = mGame.pause(); break;
                case "stop": result[0] = mGame.stop(text); break;
                case "destroy": result[0] = mGame.destroy(); break;
                case "destruct": mGame.destruct(); result[0] = true; break;
                default: throw new IllegalArgumentException(name);
            }
        });
        return result[0];
    }

    @Override
    public void onPreStateChanged(int state) {
        add("pre " + state);
    }

    @Override
    public void onStateChanged(int state) {
        add("state " + state);
    }

    @Override
    public void onStateChangeFailure(int state, String text) {
        add("fail " + state + " " + text);
    }

    @Override
    public void onQueryExit(String text) {
        add("exit " + text);
    }

    @Override
    public void onFatalError(String text) {
        add("fatal " + text);
    }

    /** The game-thread probe (tests/runtime/game_probe.h): installed before a game is constructed. */
    public static native void installProbe();
    /**
     * The drawing stand-ins (tests/graphics/draw_probe.h, tests/canvas/context2d_probe.h), after
     * installProbe.
     */
    public static native void installDrawProbe();
    public static native String ask(long handle, int what, String text, int timeoutMs);
    public static native void advanceClock(long ns);
    /** The runtime's monotonic clock (rt_clock_monotonic_ns, advanceClock included). */
    public static native long monotonicNs();
    /** `count` messages that the game thread takes and drops (the cost of a bare post). */
    public static native void postDropped(long handle, int count);
    public static native void queryExit(long handle, String text);
    /**
     * Starts a native thread that holds the game system of handle for ms milliseconds, as a
     * host thread's native call does; returns once it holds it (false: no such game system).
     */
    public static native boolean holdOnThread(long handle, int ms);
    /** Whether the thread of holdOnThread had ended its use; joins it. */
    public static native boolean heldUseEnded();
    /** Whether handle names a live game system. */
    public static native boolean live(long handle);
    /** Destructs the game system of handle from a native that holds it itself. */
    public static native void destructWhileHolding(long handle);
}
