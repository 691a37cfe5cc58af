package com.vantri.game;

import java.util.Collections;
import java.util.List;
import java.util.Map;
import java.util.concurrent.ConcurrentHashMap;
import java.util.concurrent.Future;

/**
 * The host's vibrator. The library asks with the static _Vibrate(game, milliseconds), naming
 * the game by its GameSystemJNI object; the module of that game completes each vibration from
 * its thread, echoing the length, with the configured results in order (the last one
 * repeating; true when none are configured).
 *
 * <pre>
 *   ModuleRuntimeVibrateJNI vibrate = new ModuleRuntimeVibrateJNI(game.handle(), results, calls);
 *   vibrate.create();  ...  vibrate.destroy();
 * </pre>
 *
 * Calls recorded: "_Vibrate MILLISECONDS".
 */
public class ModuleRuntimeVibrateJNI extends DeviceModule {
    private static final Map<Long, ModuleRuntimeVibrateJNI> sByGame = new ConcurrentHashMap<>();

    private final List<Boolean> mResults;
    private int mNext;

    public ModuleRuntimeVibrateJNI(long gameHandle, List<Boolean> results, Calls calls) {
        super("vibrate", gameHandle, calls);
        mResults = results != null ? results : Collections.emptyList();
    }

    @Override
    protected void init() {
        NativeInit();
    }

    @Override
    protected void attach() {
        sByGame.put(mGame, this);
    }

    @Override
    protected void detach() {
        sByGame.remove(mGame, this);
    }

    /** A completion from the module's thread. */
    public Future<?> complete(boolean ok, long milliseconds) {
        return post(0, () -> nativeVibrateCallComplete(mGame, ok, milliseconds));
    }

    private synchronized boolean nextResult() {
        if (mResults.isEmpty()) {
            return true;
        }
        return mResults.get(Math.min(mNext++, mResults.size() - 1));
    }

    // Called by the library.
    static void _Vibrate(GameSystemJNI game, long milliseconds) {
        ModuleRuntimeVibrateJNI module = game != null ? sByGame.get(game.handle()) : null;
        if (module == null) {
            return;
        }
        module.record("_Vibrate " + milliseconds);
        module.complete(module.nextResult(), milliseconds);
    }

    private static native void NativeInit();
    private native void nativeVibrateCallComplete(long handle, boolean ok, long duration);
}
