package com.vantri.game;

/** A host loop model without the no-argument constructor. */
public class LoopModelJNI {
    public LoopModelJNI(int unused) {}

    void _jniSetNativePtr(long ptr) {}
}
