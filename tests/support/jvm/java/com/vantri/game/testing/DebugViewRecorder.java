package com.vantri.game.testing;

import com.vantri.game.ModuleDebuggableJNI;
import com.vantri.game.desktop.UiThread;

/**
 * A debug-view module of one game, driven on the UI thread as the host does, that records
 * what the library calls: "enable FROM_SCRIPT VC FPS STATE" (VC is "vc" for a v-console
 * handle, "0" for none), "fps TEXT", "notify".
 */
public final class DebugViewRecorder implements ModuleDebuggableJNI.Listener {
    private final EventLog mEvents = new EventLog();
    private final ModuleDebuggableJNI mModule;
    private volatile long mVConsole;

    public DebugViewRecorder(long gameHandle) {
        mModule = new ModuleDebuggableJNI(gameHandle, this);
    }

    private void add(String event) {
        mEvents.add(event);
    }

    public String[] takeEvents() {
        return mEvents.take();
    }

    /** The last v-console handle the library named. */
    public long vConsole() {
        return mVConsole;
    }

    public void create() throws Throwable {
        UiThread.runSync(mModule::create);
    }

    public void destroy() throws Throwable {
        UiThread.runSync(mModule::destroy);
    }

    public void enableFps(boolean enable) throws Throwable {
        UiThread.runSync(() -> mModule.enableFPSCallback(enable));
    }

    public String[] getLogs(long vConsole) throws Throwable {
        String[][] out = new String[1][];
        UiThread.runSync(() -> out[0] = mModule.getLogs(vConsole));
        return out[0];
    }

    public void answer(int[] states) throws Throwable {
        UiThread.runSync(() -> mModule.enableDebugViewComplete(states));
    }

    @Override
    public void onEnableDebuggable(boolean fromScript, long vConsole, int fpsState, int vConsoleState) {
        if (vConsole != 0) {
            mVConsole = vConsole;
        }
        add("enable " + fromScript + " " + (vConsole != 0 ? "vc" : "0") + " " + fpsState + " " + vConsoleState);
    }

    @Override
    public void onUpdateDebugFPS(String text) {
        add("fps " + text);
    }

    @Override
    public void onNotifyMsg(long vConsole) {
        add(vConsole == mVConsole ? "notify" : "notify " + vConsole);
    }
}
