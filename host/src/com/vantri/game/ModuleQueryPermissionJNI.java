package com.vantri.game;

import java.util.Collections;
import java.util.Map;
import java.util.concurrent.Future;

/**
 * The host's permission service: each request (_onJniAuthorize, a scope and the game's app id)
 * is answered from the module's thread with the text configured for its scope, or the
 * default, in whatever state the game is.
 *
 * <pre>
 *   ModuleQueryPermissionJNI permission = new ModuleQueryPermissionJNI(game.handle(), answers, null, calls);
 *   permission.create();  ...  permission.destroy();
 * </pre>
 *
 * Calls recorded: "_onJniAuthorize SCOPE APP_ID".
 */
public class ModuleQueryPermissionJNI extends DeviceModule {
    public static final String DEFAULT_ANSWER = "{\"errMsg\":\"authorize:ok\"}";

    private final Map<String, String> mAnswers;
    private final String mOtherwise;

    /** answers: the text of each scope; otherwise: the text of any other scope (null: DEFAULT_ANSWER). */
    public ModuleQueryPermissionJNI(long gameHandle, Map<String, String> answers, String otherwise, Calls calls) {
        super("permission", gameHandle, calls);
        mAnswers = answers != null ? answers : Collections.emptyMap();
        mOtherwise = otherwise != null ? otherwise : DEFAULT_ANSWER;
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

    /** A permission answer from the module's thread (null passes no text). */
    public Future<?> answer(String text) {
        return post(0, () -> nativeOnAuthorize(mGame, text));
    }

    // Called by the library.
    void _onJniAuthorize(String scope, String appId) {
        record("_onJniAuthorize " + scope + " " + appId);
        answer(mAnswers.getOrDefault(scope, mOtherwise));
    }

    private static native void NativeInit();
    private native void nativeCreate(long handle);
    private native void nativeDestroy(long handle);
    private native void nativeOnAuthorize(long handle, String result);
}
