package com.vantri.game.desktop;

import android.view.Surface;
import com.vantri.game.GameViewJNI;

/**
 * The desktop host's game view: a headless surface of a given size, attached to one game as a
 * device's view would be, counting the frames that reach it.
 *
 * <pre>
 *   HeadlessView view = new HeadlessView(game.handle(), 1280, 720, frames -> ...);  // UI thread
 *   view.attach();           // view, size, surface, render callback
 *   long n = view.presented();
 *   view.detach();           // before the game system is destructed
 * </pre>
 *
 * The listener hears the running count of presented frames on the UI thread.
 */
public final class HeadlessView {
    /** Hears each presented frame: how many the view has seen so far. */
    public interface FrameListener {
        void onPresented(long count);
    }

    private final long mGame;
    private final int mWidth;
    private final int mHeight;
    private final FrameListener mListener;
    private final GameViewJNI mView;
    private Surface mSurface;
    private volatile long mPresented;

    public HeadlessView(long gameHandle, int width, int height, FrameListener listener) {
        mGame = gameHandle;
        mWidth = width;
        mHeight = height;
        mListener = listener;
        mView = new GameViewJNI(gameHandle, frames -> {
            long n = ++mPresented;
            if (mListener != null) {
                mListener.onPresented(n);
            }
        });
    }

    /** Makes the native view and hands it the surface. UI thread. */
    public boolean attach() {
        if (!mView.construct()) {
            return false;
        }
        mView.create();
        mView.initSize(mWidth, mHeight);
        mSurface = new Surface(mWidth, mHeight);
        mView.surfaceCreated(mSurface, mWidth, mHeight);
        mView.surfaceChanged(mSurface, mWidth, mHeight);
        mView.registerRenderCallback(true);
        return true;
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

    public GameViewJNI view() {
        return mView;
    }

    public long presented() {
        return mPresented;
    }

    public long game() {
        return mGame;
    }
}
