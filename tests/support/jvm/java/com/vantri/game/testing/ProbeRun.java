package com.vantri.game.testing;

import com.vantri.game.desktop.RunGame;
import com.vantri.game.desktop.UiThread;

/**
 * The run command with the test build of the runtime library: loads it, installs the game and
 * drawing probes, then runs RunGame with the same arguments, so that a package can draw before
 * the WebGL and 2D context bindings exist.
 */
public final class ProbeRun {
    private ProbeRun() {}

    public static void main(String[] args) throws Throwable {
        UiThread.start("vantrijs_runtime");
        GameDriver.installProbe();
        GameDriver.installDrawProbe();
        RunGame.main(args);
    }
}
