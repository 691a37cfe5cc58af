package com.vantri.game;

/**
 * The host side of the native game system. The host constructs one per game, then drives it
 * on its UI thread: create, start, play, pause, stop, destroy, destruct. The library reports
 * every step back through the underscore methods, which hand it to the listener.
 *
 * <pre>
 *   GameSystemJNI game = new GameSystemJNI(listener);
 *   game.construct(context, packagePath, options);   // on the UI thread
 *   game.create(options); game.start(null); game.play();
 * </pre>
 */
public class GameSystemJNI {
    /**
     * What the host hears from the game; every call comes on the UI thread, but
     * onConsoleMessage, which comes on the script thread that wrote the line, at once, one line
     * at a time (lines of the game and of its worker in the order they were written).
     */
    public interface Listener {
        default void onPreStateChanged(int state) {}
        default void onStateChanged(int state) {}
        default void onStateChangeFailure(int state, String text) {}
        default void onQueryExit(String text) {}
        default void onFatalError(String text) {}
        /** An entry script threw at its top level ("file:line:column: message"); the game goes on. */
        default void onEntryScriptError(String text) {}
        /** True when the host took the line; false leaves it to the log. */
        default boolean onConsoleMessage(int source, String method, String message) {
            return false;
        }
    }

    /** Sources of console lines. */
    public static final int CONSOLE_GAME = 0;
    public static final int CONSOLE_WORKER = 1;

    public static final int UNAVAILABLE = 0;
    public static final int WAITING = 1;
    public static final int RUNNING = 2;
    public static final int PLAYING = 3;

    private final Listener mListener;
    private long mHandle;

    public GameSystemJNI(Listener listener) {
        mListener = listener != null ? listener : new Listener() {};
    }

    /**
     * Hands the host's class loader to the library, so that native threads find the host's
     * classes. Called once, on the UI thread, right after the library is loaded.
     */
    public static native void NativeInit(ClassLoader loader);

    public long handle() {
        return mHandle;
    }

    public boolean construct(android.content.Context context, String packagePath, String[] options) {
        mHandle = nativeConstruct(context, packagePath, options);
        return mHandle != 0;
    }

    public boolean create(String[] options) {
        return nativeCreate(mHandle, options);
    }

    public boolean start(String text) {
        return nativeStart(mHandle, text);
    }

    public boolean play() {
        return nativePlay(mHandle);
    }

    public boolean pause() {
        return nativePause(mHandle);
    }

    public boolean stop(String text) {
        return nativeStop(mHandle, text);
    }

    public boolean destroy() {
        return nativeDestroy(mHandle);
    }

    public void destruct() {
        long h = mHandle;
        mHandle = 0;
        nativeDestruct(h);
    }

    // Called by the library.
    void _onPreStateChanged(int state) {
        mListener.onPreStateChanged(state);
    }

    void _onStateChanged(int state) {
        mListener.onStateChanged(state);
    }

    void _onStateChangeFailure(int state, String text) {
        mListener.onStateChangeFailure(state, text);
    }

    void _onJniGameQueryExit(String text) {
        mListener.onQueryExit(text);
    }

    void _onFatalError(String text) {
        mListener.onFatalError(text);
    }

    void _onEntryScriptError(String text) {
        mListener.onEntryScriptError(text);
    }

    boolean _onConsoleMessage(int source, String method, String message) {
        return mListener.onConsoleMessage(source, method, message);
    }

    public native long nativeConstruct(android.content.Context context, String packagePath, String[] options);
    public native boolean nativeCreate(long handle, String[] options);
    public native boolean nativeStart(long handle, String text);
    public native boolean nativePlay(long handle);
    public native boolean nativePause(long handle);
    public native boolean nativeStop(long handle, String text);
    public native boolean nativeDestroy(long handle);
    public native void nativeDestruct(long handle);
}
