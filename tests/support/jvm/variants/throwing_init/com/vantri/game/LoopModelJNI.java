package com.vantri.game;

/** A host loop model whose constructor throws. */
public class LoopModelJNI {
    public LoopModelJNI() {
        throw new IllegalStateException("no timers here");
    }

    void _jniSetNativePtr(long ptr) {}
}
