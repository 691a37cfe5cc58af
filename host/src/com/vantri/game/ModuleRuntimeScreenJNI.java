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
    private static boolean sInitialized;

    private final List<Timed<String>> mCaptures;
    private float mBrightness;
    private boolean mKeepOn;
    private boolean mCaptureOn;
    private int mCaptureRound;  // a new request ends the captures of the earlier ones

    public ModuleRuntimeScreenJNI(long gameHandle, float brightness, List<Timed<String>> captures, Calls calls) {
        super("screen", gameHandle, calls);
        mBrightness = brightness;
        mCaptures = captures != null ? captures : Collections.emptyList();
    }

    @Override
    protected void attach() {
        synchronized (ModuleRuntimeScreenJNI.class) {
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

    public synchronized float brightness() {
        return mBrightness;
    }

    public synchronized boolean keepOn() {
        return mKeepOn;
    }

    public synchronized boolean captureOn() {
        return mCaptureOn;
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
        int round;
        synchronized (this) {
            mCaptureOn = on;
            round = ++mCaptureRound;
        }
        if (!on) {
            return;
        }
        for (Timed<String> c : mCaptures) {
            post(c.afterMs, () -> {
                synchronized (this) {
                    if (!mCaptureOn || mCaptureRound != round) {
                        return;
                    }
                }
                nativeOnUserCaptureScreen(mGame, c.value);
            });
        }
    }

    private static native void NativeInit();
    private native void nativeCreate(long handle);
    private native void nativeDestroy(long handle);
    private native void nativeOnUserCaptureScreen(long handle, String text);
}
