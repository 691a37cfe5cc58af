package com.vantri.game;

/** A host loop model that takes no native handle. */
public class LoopModelJNI {
    public LoopModelJNI() {}
}
