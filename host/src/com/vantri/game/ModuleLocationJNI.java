package com.vantri.game;

import java.util.concurrent.Future;

/**
 * The host's location service: every request (_getLocation) is answered with the configured
 * position text from the module's thread, in whatever state the game is.
 *
 * <pre>
 *   ModuleLocationJNI location = new ModuleLocationJNI(game.handle(), "{\"latitude\":1}", calls);
 *   location.create();  ...  location.destroy();
 * </pre>
 *
 * Calls recorded: "_getLocation TYPE ALTITUDE HIGH_ACCURACY EXPIRE_TIME".
 */
public class ModuleLocationJNI extends DeviceModule {
    public static final String DEFAULT_ANSWER = "{\"latitude\":0,\"longitude\":0,\"speed\":0,\"accuracy\":65,"
            + "\"altitude\":0,\"verticalAccuracy\":0,\"horizontalAccuracy\":65}";

    private final String mAnswer;

    /** answer: the text each request gets (null: DEFAULT_ANSWER). */
    public ModuleLocationJNI(long gameHandle, String answer, Calls calls) {
        super("location", gameHandle, calls);
        mAnswer = answer != null ? answer : DEFAULT_ANSWER;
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

    /** A location answer from the module's thread (null passes no text). */
    public Future<?> answer(String text) {
        return post(0, () -> nativeOnGetLocation(mGame, text));
    }

    // Called by the library.
    void _getLocation(String type, boolean altitude, boolean isHighAccuracy, long highAccuracyExpireTime) {
        record("_getLocation " + type + " " + altitude + " " + isHighAccuracy + " " + highAccuracyExpireTime);
        answer(mAnswer);
    }

    private static native void NativeInit();
    private native void nativeCreate(long handle);
    private native void nativeDestroy(long handle);
    private native void nativeOnGetLocation(long handle, String result);
}
