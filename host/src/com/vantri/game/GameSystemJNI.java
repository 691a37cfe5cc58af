package com.vantri.game;

/** The host side of the native game system. */
public class GameSystemJNI {
    /**
     * Hands the host's class loader to the library, so that native threads find the host's
     * classes. Called once, on the UI thread, right after the library is loaded.
     */
    public static native void NativeInit(ClassLoader loader);
}
