package com.vantri.game.testing;

import com.vantri.game.desktop.HeadlessView;
import com.vantri.game.desktop.UiThread;

/**
 * The desktop host's game view of one game, driven on the UI thread, that records every
 * "finish FRAMES" report it hears.
 */
public final class ViewRecorder {
    private final EventLog mEvents = new EventLog();
    private final HeadlessView mView;

    public ViewRecorder(long gameHandle) {
        mView = new HeadlessView(gameHandle, (count, frames) -> mEvents.add("finish " + frames));
    }

    public String[] takeEvents() {
        return mEvents.take();
    }

    public void attach(int width, int height) throws Throwable {
        UiThread.runSync(() -> mView.attach(width, height));
    }

    public void surface(int width, int height) throws Throwable {
        UiThread.runSync(() -> mView.surface(width, height));
    }

    public void dropSurface() throws Throwable {
        UiThread.runSync(mView::dropSurface);
    }

    /** A touch event from the calling thread (any thread may post one). */
    public void touch(int action, int[] ids, float[] positions, int[] changed) {
        mView.view().postTouchEvent(action, ids, positions, changed);
    }

    /** A touch event claiming `count` touches, whatever the arrays hold. */
    public void touchCounted(int action, int count, int[] ids, float[] positions, int[] changed) {
        mView.view().NativePostTouchEvent(mView.view().handle(), action, count, ids, positions, changed);
    }

    public void detach() throws Throwable {
        UiThread.runSync(mView::detach);
    }
}
