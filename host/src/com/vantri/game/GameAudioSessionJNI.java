package com.vantri.game;

import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;

/**
 * The host's audio session of one game: the library hands it the game's audio-session options
 * (setInnerAudioOption), and the host tells the game a new volume factor.
 *
 * <pre>
 *   GameAudioSessionJNI session = new GameAudioSessionJNI();
 *   session.create(game.handle());      // after construct; the game system keeps it
 *   session.setVolumeFactor(0.5f);      // every player of the game at half its volume
 *   session.destroy();                  // before destruct
 * </pre>
 *
 * The desktop stand-in grants every options call: it answers nativeComplete(true, "") from a
 * thread of its own, after the call has returned, and records the call ("options SPEAKER_ON
 * MIX_WITH_OTHER").
 */
public class GameAudioSessionJNI {
    private static final ExecutorService sAnswers = Executors.newSingleThreadExecutor(r -> {
        Thread t = new Thread(r, "vantri-audio-session");
        t.setDaemon(true);
        return t;
    });
    private static boolean sInitialized;

    private final List<String> mCalls = new ArrayList<>();
    private volatile long mGame;

    /** Caches the library's method identifier; once per process, after the library is loaded. */
    public static synchronized void init() {
        if (!sInitialized) {
            NativeInit();
            sInitialized = true;
        }
    }

    public void create(long gameHandle) {
        init();
        mGame = gameHandle;
        nativeCreate(gameHandle);
    }

    public void destroy() {
        nativeDestroy(mGame);
    }

    /** Tells the game a new volume factor (the library refuses one outside [0, 1]). */
    public void setVolumeFactor(float factor) {
        nativeSetVolumeFactor(mGame, factor);
    }

    /** The calls the library made since the last call. */
    public String[] takeCalls() {
        synchronized (mCalls) {
            String[] out = mCalls.toArray(new String[0]);
            mCalls.clear();
            return out;
        }
    }

    // Called by the library on the game's script thread.
    void _onSetAudioOptions(boolean speakerOn, boolean mixWithOther) {
        synchronized (mCalls) {
            mCalls.add("options " + speakerOn + " " + mixWithOther);
        }
        long game = mGame;
        sAnswers.execute(() -> nativeComplete(game, true, ""));
    }

    private static native void NativeInit();
    private native void nativeCreate(long handle);
    private native void nativeDestroy(long handle);
    private native void nativeComplete(long handle, boolean success, String errMsg);
    private native void nativeSetVolumeFactor(long handle, float factor);
}
