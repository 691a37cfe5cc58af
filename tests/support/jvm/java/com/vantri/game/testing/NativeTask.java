package com.vantri.game.testing;

/** A runnable that calls a native function of the test binary (registered by the fixture). */
public final class NativeTask implements Runnable {
    private final long mFunction;
    private final long mArgument;

    public NativeTask(long function, long argument) {
        mFunction = function;
        mArgument = argument;
    }

    @Override
    public void run() {
        invoke(mFunction, mArgument);
    }

    private static native void invoke(long function, long argument);
}
