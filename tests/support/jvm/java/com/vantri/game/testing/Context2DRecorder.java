package com.vantri.game.testing;

import android.graphics.Bitmap;
import com.vantri.game.ModuleContext2DJNI;
import java.util.HashSet;
import java.util.Set;

/**
 * The observer of the host's 2D contexts for the JVM tests: records every host call as text,
 * makes chosen calls throw once, and can hand the library another bitmap than the drawing one.
 *
 * <pre>
 *   Context2DRecorder r = Context2DRecorder.install();
 *   r.failNext("_fillRect");            // the next _fillRect throws IllegalStateException
 *   r.handOut(70000, 1, "ARGB_8888");    // what _getBitmap gives from now on ("" : the drawing one)
 *   r.handOutTmp(2, 1, "RGB_565");       // what _recreateTmpBitmap gives from now on
 *   String[] calls = r.takeCalls();      // "_fillRect(1.0,2.0,3.0,4.0)", ...
 *   Context2DRecorder.uninstall();
 * </pre>
 */
public final class Context2DRecorder implements ModuleContext2DJNI.Observer {
    private final EventLog mCalls = new EventLog();
    private final Set<String> mFailNext = new HashSet<>();
    private volatile Bitmap mHandOut;
    private volatile Bitmap mHandOutTmp;

    public static Context2DRecorder install() {
        Context2DRecorder r = new Context2DRecorder();
        ModuleContext2DJNI.setObserver(r);
        return r;
    }

    public static void uninstall() {
        ModuleContext2DJNI.setObserver(null);
    }

    /** The calls since the last take. */
    public String[] takeCalls() {
        return mCalls.take();
    }

    public synchronized void failNext(String method) {
        mFailNext.add(method);
    }

    /** From now on _getBitmap gives a new bitmap of the size and configuration; "" ends that. */
    public void handOut(int width, int height, String config) {
        mHandOut = config.isEmpty() ? null : Bitmap.createBitmap(width, height, Bitmap.Config.valueOf(config));
    }

    /** As handOut, for the temporary bitmaps of image draws. */
    public void handOutTmp(int width, int height, String config) {
        mHandOutTmp = config.isEmpty() ? null : Bitmap.createBitmap(width, height, Bitmap.Config.valueOf(config));
    }

    @Override
    public void onCall(String call) {
        mCalls.add(call);
    }

    @Override
    public synchronized RuntimeException failure(String method) {
        return mFailNext.remove(method) ? new IllegalStateException("injected failure of " + method) : null;
    }

    @Override
    public Bitmap bitmap(Bitmap drawing) {
        Bitmap b = mHandOut;
        return b != null ? b : drawing;
    }

    @Override
    public Bitmap tmpBitmap(Bitmap made) {
        Bitmap b = mHandOutTmp;
        return b != null ? b : made;
    }
}
