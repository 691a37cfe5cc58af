package com.vantri.game;

import java.util.Collections;
import java.util.List;
import java.util.concurrent.Future;

/**
 * The host's application-level events: the audio interruptions (another application takes
 * the audio output, a call comes in). The configured ones follow the game's start (started),
 * each its afterMs after it: true begins an interruption, false ends it. The module has no
 * methods for the library to call.
 *
 * <pre>
 *   ModuleRuntimeAppLevelEventJNI events = new ModuleRuntimeAppLevelEventJNI(game.handle(), timeline, calls);
 *   events.create();  ...  events.started();  ...  events.interruptionBegin();  ...  events.destroy();
 * </pre>
 */
public class ModuleRuntimeAppLevelEventJNI extends DeviceModule {
    private final List<Timed<Boolean>> mInterruptions;

    public ModuleRuntimeAppLevelEventJNI(long gameHandle, List<Timed<Boolean>> interruptions, Calls calls) {
        super("appLevelEvent", gameHandle, calls);
        mInterruptions = interruptions != null ? interruptions : Collections.emptyList();
    }

    @Override
    protected void init() {
        NativeInit();
    }

    @Override
    protected void attach() {
        nativeCreate(mGame);
    }

    @Override
    protected void detach() {
        nativeDestroy(mGame);
    }

    /** The game plays: the configured interruptions begin and end from here on. */
    public void started() {
        for (Timed<Boolean> i : mInterruptions) {
            post(i.afterMs, i.value ? this::sendBegin : this::sendEnd);
        }
    }

    public Future<?> interruptionBegin() {
        return post(0, this::sendBegin);
    }

    public Future<?> interruptionEnd() {
        return post(0, this::sendEnd);
    }

    private void sendBegin() {
        nativeAudioInterruptionBegin(mGame);
    }

    private void sendEnd() {
        nativeAudioInterruptedEnd(mGame);
    }

    private static native void NativeInit();
    private native void nativeCreate(long handle);
    private native void nativeDestroy(long handle);
    private native void nativeAudioInterruptionBegin(long handle);
    private native void nativeAudioInterruptedEnd(long handle);
}
