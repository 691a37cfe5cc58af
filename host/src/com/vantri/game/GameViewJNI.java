package com.vantri.game;

import android.view.Surface;

/**
 * The host's game view: hands the library the drawing surface, the view size and the touch
 * input of one game, and hears after every presented frame.
 *
 * <pre>
 *   GameViewJNI view = new GameViewJNI(game.handle(), frames -> ...);   // on the UI thread
 *   view.construct(); view.create(); view.initSize(1280, 720);
 *   view.surfaceCreated(surface, 1280, 720); view.surfaceChanged(surface, 1280, 720);
 *   view.registerRenderCallback(true);           // onFinishDrawing after each presented frame
 *   view.postTouchEvent(GameViewJNI.TOUCH_START, new int[] {1}, new float[] {x, y, 1f}, new int[] {1});
 *   view.surfaceDestroyed(); view.registerRenderCallback(false); view.destroy(); view.destruct();
 * </pre>
 *
 * Every call but postTouchEvent belongs on the UI thread; onFinishDrawing comes on the thread
 * that first registered the render callback (the UI thread).
 */
public class GameViewJNI {
    /** What the host hears from the view. */
    public interface Listener {
        /** A frame reached the surface; frames is the graphic context's count of ended frames. */
        void onFinishDrawing(long frames);
    }

    public static final int TOUCH_START = 0;
    public static final int TOUCH_END = 1;
    public static final int TOUCH_MOVE = 2;
    public static final int TOUCH_CANCEL = 3;

    private static boolean sInitialized;

    private final long mGame;
    private final Listener mListener;
    private long mView;

    public GameViewJNI(long gameHandle, Listener listener) {
        mGame = gameHandle;
        mListener = listener;
    }

    /** Caches the library's method identifier; once per process, after the library is loaded. */
    public static synchronized void init() {
        if (!sInitialized) {
            NativeInit();
            sInitialized = true;
        }
    }

    public long handle() {
        return mView;
    }

    public boolean construct() {
        init();
        mView = nativeConstruct(mGame);
        return mView != 0;
    }

    public void destruct() {
        long v = mView;
        mView = 0;
        nativeDestruct(v);
    }

    public void create() {
        nativeCreate(mView);
    }

    public void destroy() {
        nativeDestroy(mView);
    }

    public void initSize(int width, int height) {
        nativeInitSize(mView, width, height);
    }

    public void surfaceCreated(Surface surface, int width, int height) {
        nativeSurfaceCreated(mView, surface, width, height);
    }

    public void surfaceChanged(Surface surface, int width, int height) {
        nativeSurfaceChange(mView, surface, 1, width, height);
    }

    public void surfaceDestroyed() {
        nativeSurfaceDestroy(mView);
    }

    public void registerRenderCallback(boolean register) {
        nativeRegisterRenderCallback(mView, register);
    }

    /**
     * One touch event: ids of the touches, positions by plane (every x, then every y, then every
     * force) and the ids among them that changed. Any thread.
     */
    public void postTouchEvent(int action, int[] ids, float[] positions, int[] changed) {
        NativePostTouchEvent(mView, action, ids.length, ids, positions, changed);
    }

    // Called by the library.
    void _onFinishDrawing(long frames) {
        if (mListener != null) {
            mListener.onFinishDrawing(frames);
        }
    }

    private static native void NativeInit();
    private native long nativeConstruct(long gameHandle);
    private native void nativeDestruct(long view);
    private native void nativeCreate(long view);
    private native void nativeDestroy(long view);
    private native void nativeInitSize(long view, int width, int height);
    private native void nativeSurfaceCreated(long view, Surface surface, int width, int height);
    private native void nativeSurfaceChange(long view, Surface surface, int format, int width, int height);
    private native void nativeSurfaceDestroy(long view);
    private native void nativeRegisterRenderCallback(long view, boolean register);
    public native void NativePostTouchEvent(long view, int action, int count, int[] ids, float[] positions,
                                            int[] changed);
}
