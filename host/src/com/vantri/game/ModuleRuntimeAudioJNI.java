package com.vantri.game;

import com.vantri.game.net.HttpTransport;
import java.io.ByteArrayInputStream;
import java.io.IOException;
import java.net.URI;
import java.net.http.HttpClient;
import java.net.http.HttpRequest;
import java.net.http.HttpResponse;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.time.Duration;
import java.util.ArrayList;
import java.util.List;
import java.util.Locale;
import java.util.concurrent.Executors;
import java.util.concurrent.RejectedExecutionException;
import java.util.concurrent.ScheduledExecutorService;
import java.util.concurrent.ScheduledFuture;
import java.util.concurrent.TimeUnit;
import java.util.concurrent.atomic.AtomicInteger;
import javax.sound.sampled.AudioFormat;
import javax.sound.sampled.AudioInputStream;
import javax.sound.sampled.AudioSystem;
import javax.sound.sampled.UnsupportedAudioFileException;

/**
 * The host's platform player, one object per native player: the library makes it with
 * _CreateAudio and drives it from its audio thread; it answers through the natives, with the
 * number it was made with.
 *
 * <pre>
 *   ModuleRuntimeAudioJNI.init();                  // once, after the library is loaded
 *   String[] calls = ModuleRuntimeAudioJNI.takeCalls();   // "1 setSrc http://...", "1 play", ...
 * </pre>
 *
 * The desktop stand-in fetches its source for real (http:// and https:// through
 * java.net.http, or an absolute file path), reads a WAV file's length with javax.sound.sampled
 * and then plays it against the clock, without sound: ready and fully buffered once fetched,
 * the position every 250 ms while playing, seek end after each position change, completion at
 * the end (or back to 0 when looping). A failed fetch answers nativeAudioError with the HTTP
 * status, or -1. Each player does its work and answers on its own thread, in the order of the
 * calls; the calls themselves return at once.
 */
public class ModuleRuntimeAudioJNI {
    private static final long TICK_MS = 250;
    private static final Duration FETCH_TIMEOUT = Duration.ofSeconds(10);
    private static final AtomicInteger sThreads = new AtomicInteger();
    private static final List<String> sCalls = new ArrayList<>();
    private static boolean sInitialized;
    private static HttpClient sHttp;

    private final long mHandle;
    private final ScheduledExecutorService mWorker;

    // Worker thread only.
    private boolean mLoaded;
    private int mDuration;        // ms, once loaded
    private long mPosition;       // ms, at mClockStart while playing
    private long mClockStart;     // System.nanoTime() when the position was last taken
    private boolean mPlaying;
    private boolean mPaused;      // paused by _pause, so that _resume plays again
    private boolean mWantPlay;    // asked to play before the source was ready
    private int mPendingSeek = -1;
    private boolean mLoop;
    private boolean mRemoved;
    private ScheduledFuture<?> mTick;

    private ModuleRuntimeAudioJNI(long handle) {
        mHandle = handle;
        mWorker = Executors.newSingleThreadScheduledExecutor(r -> {
            Thread t = new Thread(r, "vantri-audio-player-" + sThreads.incrementAndGet());
            t.setDaemon(true);
            return t;
        });
    }

    /**
     * Caches the library's method identifiers and tells the library's audio output the device's
     * preferred sample rate and burst (the system properties vantri.audio.sampleRate and
     * vantri.audio.framesPerBurst, 48000 and 192 by default); once per process, after the library
     * is loaded, before any game plays.
     */
    public static synchronized void init() {
        if (!sInitialized) {
            NativeInit();
            nativeSetDefaultStreamValues(Integer.getInteger("vantri.audio.sampleRate", 48000),
                    Integer.getInteger("vantri.audio.framesPerBurst", 192));
            sInitialized = true;
        }
    }

    /** The calls the library made since the last call, each "HANDLE NAME [ARGUMENT]". */
    public static String[] takeCalls() {
        synchronized (sCalls) {
            String[] out = sCalls.toArray(new String[0]);
            sCalls.clear();
            return out;
        }
    }

    private void record(String call) {
        synchronized (sCalls) {
            sCalls.add(mHandle + " " + call);
        }
    }

    private void run(Runnable task) {
        try {
            mWorker.execute(() -> {
                if (!mRemoved) {
                    task.run();
                }
            });
        } catch (RejectedExecutionException e) {
            // removed: nothing more to do
        }
    }

    private static synchronized HttpClient http() {
        if (sHttp == null) {
            HttpTransport.configureJdk();
            sHttp = HttpClient.newBuilder().connectTimeout(FETCH_TIMEOUT)
                    .followRedirects(HttpClient.Redirect.NORMAL).build();
        }
        return sHttp;
    }

    // ---- called by the library, on its audio thread -------------------------------------

    static ModuleRuntimeAudioJNI _CreateAudio(long handle) {
        ModuleRuntimeAudioJNI player = new ModuleRuntimeAudioJNI(handle);
        player.record("create");
        return player;
    }

    void _setSrc(String src) {
        record("setSrc " + src);
        run(() -> load(src));
    }

    void _play() {
        record("play");
        run(this::play);
    }

    void _pause() {
        record("pause");
        run(this::pause);
    }

    void _resume() {
        record("resume");
        run(() -> {
            if (!mPaused) {
                return;
            }
            mPaused = false;
            if (mLoaded) {
                play();
            } else {
                mWantPlay = true;
            }
        });
    }

    void _stop() {
        record("stop");
        run(() -> {
            stopClock();
            mPlaying = false;
            mPaused = false;
            mWantPlay = false;
            mPosition = 0;
        });
    }

    void _removeAudio() {
        record("remove");
        run(() -> {
            stopClock();
            mRemoved = true;
        });
        mWorker.shutdown();
    }

    void _setVolume(float volume) {
        record("setVolume " + volume);
    }

    void _setLoop(boolean loop) {
        record("setLoop " + loop);
        run(() -> mLoop = loop);
    }

    void _setCurrentTime(int ms) {
        record("setCurrentTime " + ms);
        run(() -> {
            if (!mLoaded) {
                mPendingSeek = ms;
                return;
            }
            seekTo(ms);
        });
    }

    // ---- the player, on its worker thread -----------------------------------------------

    private void load(String src) {
        stopClock();
        mLoaded = false;
        mPlaying = false;
        mPosition = 0;
        byte[] bytes;
        try {
            bytes = fetch(src);
        } catch (FetchError e) {
            nativeAudioError(mHandle, e.code, e.getMessage());
            return;
        }
        int duration;
        try (AudioInputStream in = AudioSystem.getAudioInputStream(new ByteArrayInputStream(bytes))) {
            AudioFormat f = in.getFormat();
            duration = (int) Math.round(in.getFrameLength() * 1000.0 / f.getFrameRate());
        } catch (UnsupportedAudioFileException | IOException e) {
            nativeAudioError(mHandle, -1, "unsupported audio data: " + src);
            return;
        }
        if (mRemoved) {
            return;
        }
        mLoaded = true;
        mDuration = duration;
        nativeReadyToPlay(mHandle, duration);
        nativeBufferUpdate(mHandle, 100);
        if (mPendingSeek >= 0) {
            seekTo(mPendingSeek);
            mPendingSeek = -1;
        }
        if (mWantPlay) {
            mWantPlay = false;
            play();
        }
    }

    private static final class FetchError extends Exception {
        private static final long serialVersionUID = 1L;
        final int code;

        FetchError(int code, String message) {
            super(message);
            this.code = code;
        }
    }

    private static byte[] fetch(String src) throws FetchError {
        String lower = src.toLowerCase(Locale.ROOT);
        if (lower.startsWith("http://") || lower.startsWith("https://")) {
            HttpResponse<byte[]> response;
            try {
                HttpRequest request = HttpRequest.newBuilder(URI.create(src)).timeout(FETCH_TIMEOUT).GET().build();
                response = http().send(request, HttpResponse.BodyHandlers.ofByteArray());
            } catch (IOException | IllegalArgumentException e) {
                throw new FetchError(-1, "fetch failed: " + e.getMessage());
            } catch (InterruptedException e) {
                Thread.currentThread().interrupt();
                throw new FetchError(-1, "fetch interrupted");
            }
            if (response.statusCode() != 200) {
                throw new FetchError(response.statusCode(), "HTTP status " + response.statusCode());
            }
            return response.body();
        }
        // Files only by absolute path: a relative one would name whatever lies below the
        // host's working directory.
        Path path;
        try {
            path = Paths.get(src);
        } catch (RuntimeException e) {
            throw new FetchError(-1, "not a file path: " + src);
        }
        if (!path.isAbsolute()) {
            throw new FetchError(-1, "not a playable source: " + src);
        }
        try {
            return Files.readAllBytes(path);
        } catch (IOException e) {
            throw new FetchError(-1, "cannot read " + src);
        }
    }

    private long position() {
        if (!mPlaying) {
            return mPosition;
        }
        return mPosition + (System.nanoTime() - mClockStart) / 1_000_000L;
    }

    private void play() {
        if (!mLoaded) {
            mWantPlay = true;
            return;
        }
        if (mPlaying) {
            return;
        }
        if (mPosition >= mDuration) {
            mPosition = 0;
        }
        mPaused = false;
        mPlaying = true;
        mClockStart = System.nanoTime();
        nativeOnPlay(mHandle);
        scheduleTick();
    }

    private void pause() {
        mWantPlay = false;
        if (!mPlaying) {
            return;
        }
        mPosition = position();
        mPlaying = false;
        mPaused = true;
        stopClock();
        nativeOnPause(mHandle);
    }

    private void seekTo(int ms) {
        mPosition = Math.max(0, Math.min(ms, mDuration));
        mClockStart = System.nanoTime();
        nativeUpdateCurrentTime(mHandle, (int) mPosition);
        nativeOnSeekEnd(mHandle);
        if (mPlaying) {
            stopClock();
            scheduleTick();
        }
    }

    private void scheduleTick() {
        long left = Math.max(0, mDuration - position());
        try {
            mTick = mWorker.schedule(() -> {
                if (!mRemoved) {
                    tick();
                }
            }, Math.min(TICK_MS, left), TimeUnit.MILLISECONDS);
        } catch (RejectedExecutionException e) {
            mTick = null;  // removed meanwhile
        }
    }

    private void stopClock() {
        if (mTick != null) {
            mTick.cancel(false);
            mTick = null;
        }
    }

    private void tick() {
        mTick = null;
        if (!mPlaying) {
            return;
        }
        long now = position();
        if (now < mDuration) {
            nativeUpdateCurrentTime(mHandle, (int) now);
            scheduleTick();
            return;
        }
        if (mLoop) {
            mPosition = 0;
            mClockStart = System.nanoTime();
            nativeUpdateCurrentTime(mHandle, 0);
            scheduleTick();
            return;
        }
        mPosition = mDuration;
        mPlaying = false;
        nativeUpdateCurrentTime(mHandle, mDuration);
        nativePlayComplete(mHandle);
    }

    private static native void NativeInit();
    private static native void nativeSetDefaultStreamValues(int sampleRate, int framesPerBurst);
    private native void nativeReadyToPlay(long handle, int durationMs);
    private native void nativeBufferUpdate(long handle, int percent);
    private native void nativePlayComplete(long handle);
    private native void nativeOnPlay(long handle);
    private native void nativeOnPause(long handle);
    private native void nativeOnSeekEnd(long handle);
    private native void nativeUpdateCurrentTime(long handle, int ms);
    private native void nativeAudioError(long handle, int code, String message);
}
