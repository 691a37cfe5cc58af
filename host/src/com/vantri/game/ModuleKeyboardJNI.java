package com.vantri.game;

import android.os.Handler;
import android.os.Looper;
import java.util.Collections;
import java.util.List;

/**
 * The host's soft keyboard: a text field that the game shows (_show), updates (_updateContent)
 * and hides (_hide). Once shown it types the configured texts, one after another, on the UI
 * thread: each is appended to the field (cut to maxLength when that is above 0) and reported
 * as an input, then the field is confirmed and completed, and the keyboard closes.
 *
 * <pre>
 *   ModuleKeyboardJNI keyboard = new ModuleKeyboardJNI(game.handle(), texts, listener);
 *   keyboard.create();           // on the UI thread, after construct
 *   keyboard.type("abc");        // any thread: one more input, as a user types it
 *   keyboard.destroy();          // before the game system is destructed
 * </pre>
 *
 * The underscore methods are called by the library on the game's script thread.
 */
public class ModuleKeyboardJNI {
    /** What the host's owner hears; calls come on the game's script thread. */
    public interface Listener {
        default void onShow(String defaultValue, String confirmType, String inputType, int maxLength,
                            boolean multiple, boolean confirmHold) {}
        default void onHide() {}
        default void onUpdateContent(String text) {}
    }

    private static boolean sInitialized;

    private final long mGame;
    private final List<String> mTexts;
    private final Listener mListener;
    private final Handler mHandler = new Handler(Looper.getMainLooper());
    private String mField = "";
    private int mMaxLength;
    private boolean mShown;

    public ModuleKeyboardJNI(long gameHandle, List<String> texts, Listener listener) {
        mGame = gameHandle;
        mTexts = texts != null ? texts : Collections.emptyList();
        mListener = listener != null ? listener : new Listener() {};
    }

    /** Caches the library's method identifiers; once per process, after the library is loaded. */
    public static synchronized void init() {
        if (!sInitialized) {
            NativeInit();
            sInitialized = true;
        }
    }

    public void create() {
        init();
        nativeCreate(mGame);
    }

    public void destroy() {
        nativeDestroy(mGame);
    }

    public synchronized String field() {
        return mField;
    }

    public synchronized boolean shown() {
        return mShown;
    }

    /** Appends text to the field and reports the input. */
    public void type(String text) {
        String now;
        synchronized (this) {
            mField = cut(mField + text);
            now = mField;
        }
        nativeOnInputChanged(mGame, now);
    }

    public void confirm() {
        nativeOnConfirm(mGame, field());
    }

    /** Reports the completion and closes the keyboard. */
    public void complete() {
        String now;
        synchronized (this) {
            mShown = false;
            now = mField;
        }
        nativeOnComplete(mGame, now);
    }

    private String cut(String text) {
        if (mMaxLength <= 0 || text.codePointCount(0, text.length()) <= mMaxLength) {
            return text;
        }
        return text.substring(0, text.offsetByCodePoints(0, mMaxLength));
    }

    private void typeTexts() {
        if (!shown()) {
            return;
        }
        for (String text : mTexts) {
            type(text);
        }
        confirm();
        complete();
    }

    // Called by the library.
    void _show(String defaultValue, String confirmType, String inputType, int maxLength, boolean multiple,
               boolean confirmHold) {
        synchronized (this) {
            mShown = true;
            mMaxLength = maxLength;
            mField = cut(defaultValue != null ? defaultValue : "");
        }
        mListener.onShow(defaultValue, confirmType, inputType, maxLength, multiple, confirmHold);
        if (!mTexts.isEmpty()) {
            mHandler.post(this::typeTexts);
        }
    }

    void _hide() {
        synchronized (this) {
            mShown = false;
        }
        mListener.onHide();
    }

    void _updateContent(String text) {
        synchronized (this) {
            mField = cut(text != null ? text : "");
        }
        mListener.onUpdateContent(text);
    }

    private static native void NativeInit();
    private native void nativeCreate(long handle);
    private native void nativeDestroy(long handle);
    private native void nativeOnInputChanged(long handle, String text);
    private native void nativeOnComplete(long handle, String text);
    private native void nativeOnConfirm(long handle, String text);
}
