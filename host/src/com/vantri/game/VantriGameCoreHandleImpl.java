package com.vantri.game;

/** The host's view of the core library as a whole. */
public final class VantriGameCoreHandleImpl {
    private VantriGameCoreHandleImpl() {}

    /** The names of every feature switch the library knows, in byte order; on or off. */
    public static native String[] NativeGetFeatures();
}
