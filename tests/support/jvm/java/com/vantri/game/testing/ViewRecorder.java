package com.vantri.game.testing;

import android.view.Surface;
import com.vantri.game.GameViewJNI;
import com.vantri.game.desktop.UiThread;

/**
 * A game view of one game, driven on the UI thread as the host does, that records every
 * "finish FRAMES" report. Surfaces are made here and released when replaced or at detach.
 */
public final class ViewRecorder implements GameViewJNI.Listener {
    private final EventLog mEvents = new EventLog();
    private final GameViewJNI mView;
    private Surface mSurface;

    public ViewRecorder(long gameHandle) {
        mView = new GameViewJNI(gameHandle, this);
    }

    @Override
    public void onFinishDrawing(long frames) {
        mEvents.add("finish " + frames);
    }

    public String[] takeEvents() {
        return mEvents.take();
    }

    /** Makes the native view, gives it the size and starts the end-frame report. */
    public void attach(int width, int height) throws Throwable {
        UiThread.runSync(() -> {
            mView.construct();
            mView.create();
            mView.initSize(width, height);
            mView.registerRenderCallback(true);
        });
    }

    /** A new surface of the size, created and changed as Android reports it. */
    public void surface(int width, int height) throws Throwable {
        UiThread.runSync(() -> {
            Surface old = mSurface;
            mSurface = new Surface(width, height);
            mView.surfaceCreated(mSurface, width, height);
            mView.surfaceChanged(mSurface, width, height);
            if (old != null) {
                old.release();
            }
        });
    }

    public void dropSurface() throws Throwable {
        UiThread.runSync(mView::surfaceDestroyed);
    }

    /** A touch event from the calling thread (any thread may post one). */
    public void touch(int action, int[] ids, float[] positions, int[] changed) {
        mView.postTouchEvent(action, ids, positions, changed);
    }

    /** A touch event claiming `count` touches, whatever the arrays hold. */
    public void touchCounted(int action, int count, int[] ids, float[] positions, int[] changed) {
        mView.NativePostTouchEvent(mView.handle(), action, count, ids, positions, changed);
    }

    public void detach() throws Throwable {
        UiThread.runSync(() -> {
            mView.registerRenderCallback(false);
            mView.surfaceDestroyed();
            mView.destroy();
            mView.destruct();
            if (mSurface != null) {
                mSurface.release();
                mSurface = null;
            }
        });
    }
}
