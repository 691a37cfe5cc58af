package com.vantri.game;

import java.util.Collections;
import java.util.List;
import java.util.concurrent.Future;

/**
 * The host's screen: a brightness level (_setScreenBrightness, _getScreenBrightness), the
 * keep-on switch (_setKeepScreenOn) and the user's screen captures, reported while the game
 * has asked for them (_enableCaptureScreen(true)): each time it asks, the configured captures
 * follow, each its afterMs after the request, while the notices stay on.
 *
 * <pre>
 *   ModuleRuntimeScreenJNI screen = new ModuleRuntimeScreenJNI(game.handle(), 0.5f, captures, calls);
 *   screen.create();  ...  screen.capture("shot");  ...  screen.destroy();
 * </pre>
 *
 * Calls recorded: "_setScreenBrightness LEVEL", "_getScreenBrightness", "_setKeepScreenOn ON",
 * "_enableCaptureScreen ON".
 */
public class ModuleRuntimeScreenJNI extends DeviceModule {
    private final List<Timed<String>> mCaptureTimes;
    private float mBrightness;
    private boolean mKeepOn;
    private final Cue mCaptures = new Cue();  // on while the game asks for the notices

    public ModuleRuntimeScreenJNI(long gameHandle, float brightness, List<Timed<String>> captures, Calls calls) {
        super("screen", gameHandle, calls);
        mBrightness = brightness;
        mCaptureTimes = captures != null ? captures : Collections.emptyList();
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

    public synchronized float brightness() {
        return mBrightness;
    }

    public synchronized boolean keepOn() {
        return mKeepOn;
    }

    public boolean captureOn() {
        return mCaptures.on();
    }

    /** A capture notice from the module's thread, as the system reports one. */
    public Future<?> capture(String text) {
        return post(0, () -> nativeOnUserCaptureScreen(mGame, text));
    }

    // Called by the library.
    void _setScreenBrightness(float level) {
        record("_setScreenBrightness " + level);
        synchronized (this) {
            mBrightness = level;
        }
    }

    float _getScreenBrightness() {
        record("_getScreenBrightness");
        return brightness();
    }

    void _setKeepScreenOn(boolean on) {
        record("_setKeepScreenOn " + on);
        synchronized (this) {
            mKeepOn = on;
        }
    }

    void _enableCaptureScreen(boolean on) {
        record("_enableCaptureScreen " + on);
        if (on) {
            mCaptures.start(mCaptureTimes, text -> nativeOnUserCaptureScreen(mGame, text));
        } else {
            mCaptures.stop();
        }
    }

    private static native void NativeInit();
    private native void nativeCreate(long handle);
    private native void nativeDestroy(long handle);
    private native void nativeOnUserCaptureScreen(long handle, String text);
}
