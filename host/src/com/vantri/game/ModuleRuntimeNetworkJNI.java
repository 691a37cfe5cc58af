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

    private final String mType;
    private final List<Timed<String>> mChanges;
    private final Cue mReceiver = new Cue();

    /** type: the answer of every type query (null: DEFAULT_TYPE). */
    public ModuleRuntimeNetworkJNI(long gameHandle, String type, List<Timed<String>> changes, Calls calls) {
        super("network", gameHandle, calls);
        mType = type != null ? type : DEFAULT_TYPE;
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
        mReceiver.start(mChanges, status -> nativeNetworkStatusChange(mGame, status));
    }

    void _unregisterNetworkStatusReceiver() {
        record("_unregisterNetworkStatusReceiver");
        mReceiver.stop();
    }

    private static native void NativeInit();
    private native void nativeCreate(long handle);
    private native void nativeDestroy(long handle);
    private native void nativeNetworkOnGetType(long handle, String type);
    private native void nativeNetworkStatusChange(long handle, String status);
}
