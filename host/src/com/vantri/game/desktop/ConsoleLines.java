package com.vantri.game.desktop;

import com.vantri.game.GameSystemJNI;
import java.io.PrintStream;

/**
 * The run command's console output: every console line of the game and of its worker goes to
 * stdout as its text, as a headless browser or Node prints it; warn and error lines after
 * "warn: " and "error: ", a worker's lines after "[worker] ".
 *
 * <pre>
 *   ConsoleLines.print(GameSystemJNI.CONSOLE_WORKER, "warn", "low");   // "[worker] warn: low"
 * </pre>
 */
final class ConsoleLines {
    private ConsoleLines() {}

    static String format(int source, String method, String message) {
        String prefix = source == GameSystemJNI.CONSOLE_WORKER ? "[worker] " : "";
        switch (method) {
            case "warn": return prefix + "warn: " + message;
            case "error": return prefix + "error: " + message;
            default: return prefix + message;  // log, info, debug
        }
    }

    /** Prints one line whole and at once, whatever thread writes. */
    static void print(int source, String method, String message) {
        String line = format(source, method, message);
        PrintStream out = System.out;
        synchronized (out) {
            out.println(line);
            out.flush();
        }
    }
}
