package com.vantri.game;

import java.util.Collections;
import java.util.List;
import java.util.concurrent.Future;

/**
 * The host's accelerometer: once the game starts it (_startAccelerometer(interval, type)), it
 * confirms the start and then reports the configured samples, one every interval milliseconds,
 * while it runs and the change reports are on (_accelerometerChangeEnable, on at first);
 * _stopAccelerometer ends them and confirms.
 *
 * <pre>
 *   ModuleRuntimeAccelerometerJNI a = new ModuleRuntimeAccelerometerJNI(game.handle(), samples, calls);
 *   a.create();  ...  a.sample(1, 2, 3);  ...  a.destroy();
 * </pre>
 *
 * A sample is {x, y, z}. Calls recorded: "_startAccelerometer INTERVAL TYPE",
 * "_stopAccelerometer", "_accelerometerChangeEnable ON".
 */
public class ModuleRuntimeAccelerometerJNI extends DeviceModule {
    private final List<float[]> mSamples;
    private final Cue mRunning = new Cue();
    private volatile boolean mChangeOn = true;

    public ModuleRuntimeAccelerometerJNI(long gameHandle, List<float[]> samples, Calls calls) {
        super("accelerometer", gameHandle, calls);
        mSamples = samples != null ? samples : Collections.emptyList();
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

    /** One sample from the module's thread. */
    public Future<?> sample(float x, float y, float z) {
        return post(0, () -> nativeAccelerometerChange(mGame, x, y, z));
    }

    /** `count` samples posted back to back from the module's thread, as fast as it can. */
    public Future<?> burst(int count, float x, float y, float z) {
        return post(0, () -> {
            for (int i = 0; i < count; ++i) {
                nativeAccelerometerChange(mGame, x, y, z);
            }
        });
    }

    public Future<?> startComplete(boolean ok) {
        return post(0, () -> nativeStartAccelerometerCallComplete(mGame, ok));
    }

    public Future<?> stopComplete(boolean ok) {
        return post(0, () -> nativeStopAccelerometerCallComplete(mGame, ok));
    }

    // Called by the library.
    void _startAccelerometer(int intervalMs, int type) {
        record("_startAccelerometer " + intervalMs + " " + type);
        startComplete(true);
        mRunning.start(every(intervalMs, mSamples), s -> {
            if (mChangeOn) {
                nativeAccelerometerChange(mGame, s[0], s[1], s[2]);
            }
        });
    }

    void _stopAccelerometer() {
        record("_stopAccelerometer");
        mRunning.stop();
        stopComplete(true);
    }

    void _accelerometerChangeEnable(boolean on) {
        record("_accelerometerChangeEnable " + on);
        mChangeOn = on;
    }

    private static native void NativeInit();
    private native void nativeCreate(long handle);
    private native void nativeDestroy(long handle);
    private native void nativeAccelerometerChange(long handle, float x, float y, float z);
    private native void nativeStartAccelerometerCallComplete(long handle, boolean ok);
    private native void nativeStopAccelerometerCallComplete(long handle, boolean ok);
}
