package com.vantri.game.desktop;

import android.view.Surface;
import com.vantri.game.GameViewJNI;

/**
 * The desktop host's game view: attached to one game as a device's view would be, drawing on
 * headless surfaces, counting the frames that reach them.
 *
 * <pre>
 *   HeadlessView view = new HeadlessView(game.handle(), (count, frames) -> ...);  // UI thread
 *   view.attach(1280, 720);   // the native view, its size and the render callback
 *   view.surface(1280, 720);  // a new surface, created and changed as Android reports it
 *   long n = view.presented();
 *   String why = HeadlessView.sizeRefusal(100000, 100000);   // past the GL's largest viewport
 *   view.detach();            // before the game system is destructed
 * </pre>
 *
 * The listener hears, on the UI thread, how many frames the view has seen and the graphic
 * context's frame count of the one just presented.
 */
public final class HeadlessView {
    /** Hears each presented frame. */
    public interface FrameListener {
        void onPresented(long count, long frames);
    }

    // Every GL ES 3 draws on this much (its least MAX_RENDERBUFFER_SIZE, which the viewport
    // covers): only larger views are asked about.
    private static final int GUARANTEED_SIZE = 2048;

    private final GameViewJNI mView;
    private Surface mSurface;
    private volatile long mPresented;

    public HeadlessView(long gameHandle, FrameListener listener) {
        mView = new GameViewJNI(gameHandle, frames -> {
            long n = ++mPresented;
            if (listener != null) {
                listener.onPresented(n, frames);
            }
        });
    }

    /** Makes the native view with the size and starts the end-frame report. UI thread. */
    public boolean attach(int width, int height) {
        if (!mView.construct()) {
            return false;
        }
        mView.create();
        mView.initSize(width, height);
        mView.registerRenderCallback(true);
        return true;
    }

    /** Hands the view a new surface of the size (the previous one is released). UI thread. */
    public void surface(int width, int height) {
        Surface old = mSurface;
        mSurface = new Surface(width, height);
        mView.surfaceCreated(mSurface, width, height);
        mView.surfaceChanged(mSurface, width, height);
        if (old != null) {
            old.release();
        }
    }

    /** Takes the surface away (kept until replaced or detached). UI thread. */
    public void dropSurface() {
        mView.surfaceDestroyed();
    }

    /** Takes the surface away and ends the native view. UI thread. */
    public void detach() {
        if (mView.handle() == 0) {
            return;
        }
        mView.registerRenderCallback(false);
        mView.surfaceDestroyed();
        mView.destroy();
        mView.destruct();
        if (mSurface != null) {
            mSurface.release();
            mSurface = null;
        }
    }

    /**
     * Why no view of the size can be drawn on here (its width or height is past the largest
     * viewport the machine's GL has), or null when it can, or when the GL cannot be asked (the
     * game then meets its own error). After the runtime library is loaded; any thread.
     */
    public static String sizeRefusal(int width, int height) {
        if (width <= GUARANTEED_SIZE && height <= GUARANTEED_SIZE) {
            return null;
        }
        int[] largest = nativeLargestSize();
        if (largest == null || (width <= largest[0] && height <= largest[1])) {
            return null;
        }
        return "--size " + width + "x" + height + " is larger than the GL can draw on (at most " + largest[0] + "x"
                + largest[1] + ")";
    }

    private static native int[] nativeLargestSize();

    public GameViewJNI view() {
        return mView;
    }

    public long presented() {
        return mPresented;
    }
}
