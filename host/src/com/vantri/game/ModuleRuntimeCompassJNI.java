package com.vantri.game;

import java.util.Collections;
import java.util.List;
import java.util.concurrent.Future;

/**
 * The host's compass: once the game starts it (_startCompass), it confirms the start and then
 * reports the configured changes, one every interval milliseconds, while it runs and the
 * change reports are on (_compassChangeEnable, on at first); _stopCompass ends them and
 * confirms.
 *
 * <pre>
 *   ModuleRuntimeCompassJNI c = new ModuleRuntimeCompassJNI(game.handle(), 200, changes, calls);
 *   c.create();  ...  c.change("high", 90);  ...  c.destroy();
 * </pre>
 *
 * A change is a direction in degrees and an accuracy text. Calls recorded: "_startCompass",
 * "_stopCompass", "_compassChangeEnable ON".
 */
public class ModuleRuntimeCompassJNI extends DeviceModule {
    /** One reading: the direction and the accuracy's text. */
    public static final class Change {
        public final float direction;
        public final String accuracy;

        public Change(float direction, String accuracy) {
            this.direction = direction;
            this.accuracy = accuracy;
        }
    }


    private final long mIntervalMs;
    private final List<Change> mChanges;
    private final Cue mRunning = new Cue();
    private volatile boolean mChangeOn = true;

    public ModuleRuntimeCompassJNI(long gameHandle, long intervalMs, List<Change> changes, Calls calls) {
        super("compass", gameHandle, calls);
        mIntervalMs = Math.max(1, intervalMs);
        mChanges = changes != null ? changes : Collections.emptyList();
    }

    @Override
    protected void init() {
        NativeInit();
    }

    @Override
    protected void attach() {
        nativeCreate(mGame);
    }

    @Override
    protected void detach() {
        nativeDestroy(mGame);
    }

    /** One change from the module's thread. */
    public Future<?> change(String accuracy, float direction) {
        return post(0, () -> nativeCompassChange(mGame, accuracy, direction));
    }

    public Future<?> startComplete(boolean ok) {
        return post(0, () -> nativeStartCompassCallComplete(mGame, ok));
    }

    public Future<?> stopComplete(boolean ok) {
        return post(0, () -> nativeStopCompassCallComplete(mGame, ok));
    }

    // Called by the library.
    void _startCompass() {
        record("_startCompass");
        startComplete(true);
        mRunning.start(every(mIntervalMs, mChanges), c -> {
            if (mChangeOn) {
                nativeCompassChange(mGame, c.accuracy, c.direction);
            }
        });
    }

    void _stopCompass() {
        record("_stopCompass");
        mRunning.stop();
        stopComplete(true);
    }

    void _compassChangeEnable(boolean on) {
        record("_compassChangeEnable " + on);
        mChangeOn = on;
    }

    private static native void NativeInit();
    private native void nativeCreate(long handle);
    private native void nativeDestroy(long handle);
    private native void nativeCompassChange(long handle, String accuracy, float direction);
    private native void nativeStartCompassCallComplete(long handle, boolean ok);
    private native void nativeStopCompassCallComplete(long handle, boolean ok);
}
