package com.vantri.game.testing;

/**
 * Windows into the runtime's internals for the JVM tests; the natives live in the test build
 * of the runtime library (tests/support/jvm/probe), never in the shipped one.
 */
public final class Probe {
    private Probe() {}

    /** The UTF-8 bytes of s as the runtime reads it; ok[0] receives the conversion result. */
    public static native byte[] jstringToUtf8(String s, boolean[] ok);

    /** A Java string made by the runtime from UTF-8 bytes; ok[0] receives the result. */
    public static native String utf8ToJstring(byte[] utf8, boolean[] ok);

    /** A String[] made by the runtime's string-array helper from UTF-8 items, in order. */
    public static native String[] stringArray(byte[][] utf8Items);

    /** Whether the runtime finds the class (slash form) through the host's class loader. */
    public static native boolean findClass(String name);

    /**
     * Looks a method up with a preset environment: 1 found (with that environment kept),
     * 0 not found and the record untouched, -1 anything else.
     */
    public static native int lookUpMethod(String cls, String method, String sig, boolean isStatic);

    /**
     * Looks up a method table over MethodTableTarget (_add, _total, the static _name, a missing
     * _absent and a missing optional _maybe), each row on its own or all or none; returns
     * {ready, then 1 or 0 for each row found}.
     */
    public static native int[] methodTableLookUp(boolean allOrNone);

    /**
     * Calls target's methods through a method table: _add(5) twice, _total, _name and _refuse;
     * returns {_add went through, _total's result, _name gave "target", _refuse went through}.
     */
    public static native int[] methodTableCalls(MethodTableTarget target);

    /**
     * Runs a thread of the system's own that takes its environment twice and checks the
     * local-reference helpers; returns that thread's Java Thread once it has ended, or null
     * when the two environments differed.
     */
    public static native Thread endedSystemThread();

    /** Parses first, then second (when not null) into one environment; returns its fields. */
    public static native String parseLaunchOptions(String[] first, String[] second);

    /**
     * The HTTP requests alive in the runtime: {held by the host (sent, no final report yet),
     * request records not yet freed}.
     */
    public static native long[] httpRequests();

    /** The number the game's WebSocket connection `id` gave its host object; 0 when it has none. */
    public static native long webSocketHandle(long game, long id);

    /** The WebSocket connections whose host objects can still reach them. */
    public static native long webSocketRoutes();

    // The main thread's loop model. A recording handler on the main looper takes every message
    // posted below; loopReceived gives (what, kernel thread id) pairs in delivery order.

    public static native int[] loopReceived();

    /** Posts count messages (what = first, first + 1, ...) from a new native thread. */
    public static native void loopPostFromThread(int first, int count);

    /** Posts a message due delayMs from now (a timer on the model's libuv loop). */
    public static native void loopPostDue(int what, int delayMs);

    /** A delayed post through the model, timed by the host's LoopModelJNI. */
    public static native void loopPostDelayed(int what, int delayMs);

    /** Parks a host-timed message for a new handler, then destroys the handler. UI thread only. */
    public static native void loopPostDelayedToDestroyedHandler(int what, int delayMs);

    /** Calls the main model's wakeup count times on the calling thread. */
    public static native void loopWakeups(int count);

    public static native long loopPipeCallbacks();

    public static native int loopPending();

    /** How many payloads of the messages posted above were destroyed so far. */
    public static native int loopPayloadsDestroyed();

    /** The main model's next delayed post takes the number after this one. */
    public static native void loopSetLastNumber(int number);

    /** Installs a new model on the main looper, deleting the current one. UI thread only. */
    public static native void loopReplaceModel();

    // The audio decoder factory and the platform chain, with the host's real codec probe.

    /**
     * The decoder createAudioDecoder makes for a record: of the platform demuxer over path
     * (chain 0), of the own MP3 demuxer (1) or all zero (2); "KIND:FORMAT" with KIND android,
     * mp3 or null, or "nodemuxer".
     */
    public static native String audioDecoderFor(String path, int chain);

    /** Switches the media library stand-in's MPEG audio tracks; false without the library. */
    public static native boolean mediaMpegAudio(boolean on);

    /** Bytes of PCM from the platform chain over path with the factory's decoder, or -1. */
    public static native long platformDecodeLength(String path);
}
