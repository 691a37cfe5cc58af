package com.vantri.game;

import java.util.Collections;
import java.util.List;
import java.util.concurrent.Future;

/**
 * The host's device orientation (0 portrait, 1 landscape, 2 portrait reversed, 3 landscape
 * reversed): _getDeviceOrientation answers the present one; while the game's receiver is on
 * (_setDeviceOrientationReceiver(true)) the configured changes follow, each its afterMs after
 * the receiver was switched on, and each is reported.
 *
 * <pre>
 *   ModuleRuntimeOrientationJNI o = new ModuleRuntimeOrientationJNI(game.handle(), 0, changes, calls);
 *   o.create();  ...  o.change(1);  ...  o.destroy();
 * </pre>
 *
 * Calls recorded: "_getDeviceOrientation", "_setDeviceOrientationReceiver ON".
 */
public class ModuleRuntimeOrientationJNI extends DeviceModule {
    private final List<Timed<Integer>> mChanges;
    private final Cue mReceiver = new Cue();
    private int mOrientation;

    public ModuleRuntimeOrientationJNI(long gameHandle, int orientation, List<Timed<Integer>> changes, Calls calls) {
        super("deviceOrientation", gameHandle, calls);
        mOrientation = orientation;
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

    public synchronized int orientation() {
        return mOrientation;
    }

    /** The device turns to `orientation`; reported from the module's thread. */
    public Future<?> change(int orientation) {
        return post(0, () -> {
            synchronized (this) {
                mOrientation = orientation;
            }
            nativeOnDeviceOrientationChange(mGame, orientation);
        });
    }

    // Called by the library.
    int _getDeviceOrientation() {
        record("_getDeviceOrientation");
        return orientation();
    }

    void _setDeviceOrientationReceiver(boolean on) {
        record("_setDeviceOrientationReceiver " + on);
        if (!on) {
            mReceiver.stop();
            return;
        }
        mReceiver.start(mChanges, o -> {
            synchronized (this) {
                mOrientation = o;
            }
            nativeOnDeviceOrientationChange(mGame, o);
        });
    }

    private static native void NativeInit();
    private native void nativeCreate(long handle);
    private native void nativeDestroy(long handle);
    private native void nativeOnDeviceOrientationChange(long handle, int orientation);
}
