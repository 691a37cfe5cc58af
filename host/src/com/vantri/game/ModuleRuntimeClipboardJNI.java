package com.vantri.game;

import java.util.concurrent.Future;

/**
 * The host's clipboard: one text (null: nothing on it). _getClipboardData is answered with it
 * and _setClipboardData replaces it and is confirmed, both from the module's thread.
 *
 * <pre>
 *   ModuleRuntimeClipboardJNI clipboard = new ModuleRuntimeClipboardJNI(game.handle(), "copied", calls);
 *   clipboard.create();  ...  clipboard.destroy();
 * </pre>
 *
 * Calls recorded: "_getClipboardData", "_setClipboardData TEXT".
 */
public class ModuleRuntimeClipboardJNI extends DeviceModule {
    private String mText;

    public ModuleRuntimeClipboardJNI(long gameHandle, String text, Calls calls) {
        super("clipboard", gameHandle, calls);
        mText = text;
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

    public synchronized String text() {
        return mText;
    }

    /** A get answer from the module's thread (null: no text). */
    public Future<?> answerGet(String text) {
        return post(0, () -> nativeOnGetClipboardData(mGame, text));
    }

    /** A set answer from the module's thread. */
    public Future<?> answerSet(boolean ok) {
        return post(0, () -> nativeOnSetClipboardData(mGame, ok));
    }

    // Called by the library.
    void _getClipboardData() {
        record("_getClipboardData");
        answerGet(text());
    }

    void _setClipboardData(String text) {
        record("_setClipboardData " + text);
        synchronized (this) {
            mText = text;
        }
        answerSet(true);
    }

    private static native void NativeInit();
    private native void nativeCreate(long handle);
    private native void nativeDestroy(long handle);
    private native void nativeOnGetClipboardData(long handle, String data);
    private native void nativeOnSetClipboardData(long handle, boolean ok);
}
