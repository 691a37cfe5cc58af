package com.vantri.game.desktop;

import com.vantri.game.ModuleDebuggableJNI;

/**
 * The desktop host's debug view: grants the game's requests to show or hide it as asked, and
 * takes the lines its v-console hands over so that the v-console's buffer keeps room. The run
 * command prints the console lines from the engine's console path, not from here.
 *
 * <pre>
 *   DebugView view = new DebugView();
 *   view.attach(game.handle());   // UI thread, after construct, before create
 *   view.detach();                // UI thread, before destruct
 * </pre>
 */
public final class DebugView implements ModuleDebuggableJNI.Listener {
    private ModuleDebuggableJNI mModule;  // UI thread only
    private long mVConsole;               // UI thread only

    public void attach(long gameHandle) {
        mModule = new ModuleDebuggableJNI(gameHandle, this);
        mModule.create();
    }

    public void detach() {
        if (mModule != null) {
            mModule.destroy();
            mModule = null;
        }
        mVConsole = 0;
    }

    private void take() {
        if (mModule != null && mVConsole != 0) {
            mModule.getLogs(mVConsole);
        }
    }

    @Override
    public void onEnableDebuggable(boolean fromScript, long vConsole, int fpsState, int vConsoleState) {
        UiThread.handler().post(() -> {
            if (vConsole != 0) {
                mVConsole = vConsole;
            } else if (vConsoleState == ModuleDebuggableJNI.STATE_OFF) {
                take();
                mVConsole = 0;
            }
            if (fromScript && mModule != null) {
                mModule.enableDebugViewComplete(new int[] {fpsState, vConsoleState});
            }
        });
    }

    @Override
    public void onNotifyMsg(long vConsole) {
        UiThread.handler().post(this::take);
    }
}
