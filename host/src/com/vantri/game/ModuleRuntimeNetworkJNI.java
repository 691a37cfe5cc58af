package com.vantri.game;

import java.util.Collections;
import java.util.List;
import java.util.concurrent.Future;

/**
 * The host's network state: _getNetworkType is answered with the network's type, and while
 * the game's receiver is registered (_registerNetworkStatusReceiver) the configured status
 * changes follow, each its afterMs after the registration, until it is unregistered.
 *
 * <pre>
 *   ModuleRuntimeNetworkJNI network = new ModuleRuntimeNetworkJNI(game.handle(), "wifi", changes, calls);
 *   network.create();  ...  network.status("{\"isConnected\":false}");  ...  network.destroy();
 * </pre>
 *
 * Calls recorded: "_getNetworkType", "_registerNetworkStatusReceiver",
 * "_unregisterNetworkStatusReceiver".
 */
public class ModuleRuntimeNetworkJNI extends DeviceModule {
    public static final String DEFAULT_TYPE = "wifi";
    private static boolean sInitialized;

    private final String mType;
    private final List<Timed<String>> mChanges;
    private boolean mReceiverOn;
    private int mRound;

    /** type: the answer of every type query (null: DEFAULT_TYPE). */
    public ModuleRuntimeNetworkJNI(long gameHandle, String type, List<Timed<String>> changes, Calls calls) {
        super("network", gameHandle, calls);
        mType = type != null ? type : DEFAULT_TYPE;
        mChanges = changes != null ? changes : Collections.emptyList();
    }

    @Override
    protected void attach() {
        synchronized (ModuleRuntimeNetworkJNI.class) {
            if (!sInitialized) {
                NativeInit();
                sInitialized = true;
            }
        }
        nativeCreate(mGame);
    }

    @Override
    protected void detach() {
        nativeDestroy(mGame);
    }

    /** A type answer from the module's thread. */
    public Future<?> type(String type) {
        return post(0, () -> nativeNetworkOnGetType(mGame, type));
    }

    /** A status change from the module's thread. */
    public Future<?> status(String status) {
        return post(0, () -> nativeNetworkStatusChange(mGame, status));
    }

    // Called by the library.
    void _getNetworkType() {
        record("_getNetworkType");
        type(mType);
    }

    void _registerNetworkStatusReceiver() {
        record("_registerNetworkStatusReceiver");
        int round;
        synchronized (this) {
            mReceiverOn = true;
            round = ++mRound;
        }
        for (Timed<String> c : mChanges) {
            post(c.afterMs, () -> {
                synchronized (this) {
                    if (!mReceiverOn || mRound != round) {
                        return;
                    }
                }
                nativeNetworkStatusChange(mGame, c.value);
            });
        }
    }

    void _unregisterNetworkStatusReceiver() {
        record("_unregisterNetworkStatusReceiver");
        synchronized (this) {
            mReceiverOn = false;
            ++mRound;
        }
    }

    private static native void NativeInit();
    private native void nativeCreate(long handle);
    private native void nativeDestroy(long handle);
    private native void nativeNetworkOnGetType(long handle, String type);
    private native void nativeNetworkStatusChange(long handle, String status);
}
