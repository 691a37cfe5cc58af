package com.vantri.game;

/**
 * The host's debug-view module: the library asks it to show or hide the debug view (FPS
 * overlay and v-console), tells it when console lines wait, and hands the lines over when it
 * asks for them.
 *
 * <pre>
 *   ModuleDebuggableJNI module = new ModuleDebuggableJNI(game.handle(), listener);
 *   module.create();                        // on the UI thread, before the game starts
 *   module.enableFPSCallback(true);         // onUpdateDebugFPS every ten presented frames
 *   String[] lines = module.getLogs(vc);    // null when none wait or the game is not running
 *   module.destroy();                       // before the game system is destructed
 * </pre>
 *
 * The underscore methods are called by the library on the game's script thread; the listener
 * decides what the host does with them.
 */
public class ModuleDebuggableJNI {
    /** The host's side of the debug view. Calls come on the game's script thread. */
    public interface Listener {
        /**
         * Show or hide parts of the debug view. fromScript is true for the game's own request,
         * which the host answers with {@link #enableDebugViewComplete}. States: 0 not
         * requested, 1 on, 2 off. vConsole names the v-console for {@link #getLogs}, 0 for none.
         */
        default void onEnableDebuggable(boolean fromScript, long vConsole, int fpsState, int vConsoleState) {}

        /** The FPS overlay's text. */
        default void onUpdateDebugFPS(String text) {}

        /** Console lines wait in that v-console; told once until they are taken. */
        default void onNotifyMsg(long vConsole) {}
    }

    public static final int STATE_NONE = 0;
    public static final int STATE_ON = 1;
    public static final int STATE_OFF = 2;
    public static final int STATE_FAILED = 3;

    private static boolean sInitialized;

    private final long mGame;
    private final Listener mListener;
    private long mStats;

    public ModuleDebuggableJNI(long gameHandle, Listener listener) {
        mGame = gameHandle;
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
        mStats = nativeCreate(mGame);
    }

    public void destroy() {
        nativeDestroy(mGame, mStats);
        mStats = 0;
    }

    /** Starts or stops the FPS overlay's statistics (UI thread). */
    public void enableFPSCallback(boolean enable) {
        nativeEnableFPSCallback(mGame, mStats, enable);
    }

    /** Takes every waiting line of the v-console, in order; null when none can be taken. */
    public String[] getLogs(long vConsole) {
        return nativeGetLogs(mGame, vConsole);
    }

    /** The host's answer to a request: the outcome per part (FPS, v-console), 3 for a failure. */
    public void enableDebugViewComplete(int[] states) {
        nativeEnableDebugViewComplete(mGame, states);
    }

    // Called by the library.
    void _enableDebuggable(boolean fromScript, long vConsole, int fpsState, int vConsoleState) {
        mListener.onEnableDebuggable(fromScript, vConsole, fpsState, vConsoleState);
    }

    void _updateDebugFPS(String text) {
        mListener.onUpdateDebugFPS(text);
    }

    void _notifyMsg(long vConsole) {
        mListener.onNotifyMsg(vConsole);
    }

    private static native void NativeInit();
    private native long nativeCreate(long handle);
    private native void nativeDestroy(long handle, long stats);
    private native void nativeEnableFPSCallback(long handle, long stats, boolean enable);
    private native void nativeEnableDebugViewComplete(long handle, int[] states);
    private native String[] nativeGetLogs(long handle, long vConsole);
}
