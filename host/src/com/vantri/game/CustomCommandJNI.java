package com.vantri.game;

import android.os.Bundle;
import android.os.Handler;
import android.os.Looper;
import java.util.Collections;
import java.util.List;
import java.util.Map;

/**
 * The host's custom-command module: the game's commands arrive in a Bundle (_callCustomCommand)
 * and are answered later on the UI thread, by echoing the request's Bundle unless an answer is
 * configured for the command's number; host scripts are handed to the game (runScript) and
 * their outcomes come back through _onRunScriptComplete, each printed to stderr.
 *
 * <pre>
 *   CustomCommandJNI commands = new CustomCommandJNI(game.handle(), answers, listener);
 *   commands.create();                          // on the UI thread, after construct
 *   String refused = commands.runScript("1 + 2", 0);   // UI thread; null when it was taken
 *   commands.destroy();                         // before the game system is destructed
 * </pre>
 *
 * Bundle layout of a value list: "argc" the count n, the value i under the key "i" (none for
 * the type "null") and its type name under "type" + i.
 */
public class CustomCommandJNI {
    /** What the host's owner hears; calls come on the UI thread. */
    public interface Listener {
        /** A command of the game, before it is answered. */
        default void onCommand(int number, Bundle request) {}

        /** A host script's outcome (type and error are null when none). */
        default void onRunScriptComplete(Object tag, boolean success, String type, Bundle result, String error) {}
    }

    /** A configured answer: success, the message, and the values (a Bundle of the layout above). */
    public static final class Answer {
        public final boolean success;
        public final String message;
        public final Bundle values;

        public Answer(boolean success, String message, Bundle values) {
            this.success = success;
            this.message = message;
            this.values = values;
        }
    }

    private static boolean sInitialized;

    private final long mGame;
    private final Map<Integer, Answer> mAnswers;
    private final Listener mListener;
    private final Handler mHandler = new Handler(Looper.getMainLooper());

    public CustomCommandJNI(long gameHandle, Map<Integer, Answer> answers, Listener listener) {
        mGame = gameHandle;
        mAnswers = answers != null ? answers : Collections.emptyMap();
        mListener = listener != null ? listener : new Listener() {};
    }

    /** Caches the library's identifiers; once per process, after the library is loaded. */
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

    /** Asks the game's script thread to run a script; null when it was taken, else the reason. UI thread. */
    public String runScript(String script, Object tag) {
        return NativeOnRunScript(mGame, script, tag);
    }

    /** Runs the scripts in order, tagged with their index; a refusal is printed. UI thread. */
    public void runScripts(List<String> scripts) {
        for (int i = 0; i < scripts.size(); ++i) {
            String refused = runScript(scripts.get(i), i);
            if (refused != null) {
                System.err.println("[custom command] script " + i + " refused: " + refused);
            }
        }
    }

    /** Answers a command of the game; any thread. */
    public void answer(int number, boolean success, Bundle values, String message) {
        NativeOnCallCustomCommandComplete(mGame, number, success, values, message);
    }

    // Called by the library on the UI thread.
    void _callCustomCommand(int number, Object request) {
        Bundle bundle = request instanceof Bundle ? (Bundle) request : new Bundle();
        mListener.onCommand(number, bundle);
        Answer configured = mAnswers.get(number);
        // The request Bundle is kept, not copied: the library is done with it when this returns.
        mHandler.post(configured != null
                ? () -> answer(number, configured.success, configured.values, configured.message)
                : () -> answer(number, true, bundle, ""));
    }

    void _onRunScriptComplete(Object tag, boolean success, String type, Bundle result, String error) {
        Object value = result != null && result.containsKey("value") ? result.get("value") : null;
        System.err.println("[custom command] script " + tag + ": success=" + success + " type=" + type
                + " value=" + (value != null ? value : "none") + " error=" + error);
        mListener.onRunScriptComplete(tag, success, type, result, error);
    }

    private static native void NativeInit();
    private native void nativeCreate(long handle);
    private native void nativeDestroy(long handle);
    private native void NativeOnCallCustomCommandComplete(long handle, int number, boolean success, Bundle data,
                                                          String message);
    private native String NativeOnRunScript(long handle, String script, Object tag);
}
