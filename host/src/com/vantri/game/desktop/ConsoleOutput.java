package com.vantri.game.desktop;

import com.vantri.game.ModuleDebuggableJNI;
import java.io.PrintStream;

/**
 * The desktop host's debug view: prints every console line the game's v-console hands over,
 * as the line stands (console.log('hello')), in order, one per line.
 *
 * <pre>
 *   options.addAll(List.of(ConsoleOutput.V_CONSOLE_OPTION, "true"));
 *   ConsoleOutput console = new ConsoleOutput(System.out);
 *   console.attach(game.handle());   // UI thread, after construct, before create
 *   ...
 *   console.finish();                // UI thread, before the game stops: the last lines
 *   console.detach();                // UI thread, before destruct
 * </pre>
 *
 * Lines are taken and printed on the UI thread only, so they keep their order. A request of
 * the game to show or hide its debug view is granted as asked.
 */
public final class ConsoleOutput implements ModuleDebuggableJNI.Listener {
    public static final String V_CONSOLE_OPTION = "_rt_game_env_debug_enable_v_console";

    private final PrintStream mOut;
    private ModuleDebuggableJNI mModule;  // UI thread only
    private long mVConsole;               // UI thread only

    public ConsoleOutput(PrintStream out) {
        mOut = out;
    }

    public void attach(long gameHandle) {
        mModule = new ModuleDebuggableJNI(gameHandle, this);
        mModule.create();
    }

    /** Prints every line that waits. */
    public void drain() {
        if (mModule == null || mVConsole == 0) {
            return;
        }
        String[] lines = mModule.getLogs(mVConsole);
        if (lines == null) {
            return;
        }
        for (String line : lines) {
            mOut.println(line);
        }
        mOut.flush();
    }

    public void finish() {
        drain();
    }

    public void detach() {
        if (mModule != null) {
            mModule.destroy();
            mModule = null;
        }
        mVConsole = 0;
    }

    @Override
    public void onEnableDebuggable(boolean fromScript, long vConsole, int fpsState, int vConsoleState) {
        UiThread.handler().post(() -> {
            if (vConsole != 0) {
                mVConsole = vConsole;
            } else if (vConsoleState == ModuleDebuggableJNI.STATE_OFF) {
                drain();
                mVConsole = 0;
            }
            if (fromScript && mModule != null) {
                mModule.enableDebugViewComplete(new int[] {fpsState, vConsoleState});
            }
        });
    }

    @Override
    public void onNotifyMsg(long vConsole) {
        UiThread.handler().post(this::drain);
    }
}
