package com.vantri.game.testing;

import android.os.Bundle;
import com.vantri.game.CustomCommandJNI;
import com.vantri.game.ModuleKeyboardJNI;
import com.vantri.game.ModuleLocalStorageJNI;
import com.vantri.game.desktop.DeviceServices;
import com.vantri.game.desktop.Json;
import com.vantri.game.desktop.UiThread;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.HashMap;
import java.util.List;
import java.util.Map;
import java.util.TreeSet;

/**
 * The device modules of one game (local storage, custom commands, keyboard) as the host makes
 * them, recording what the library calls: "command N BUNDLE", "script TAG SUCCESS TYPE VALUE
 * ERROR", "show DEFAULT CONFIRM INPUT MAXLENGTH MULTIPLE HOLD", "hide", "update TEXT". A
 * BUNDLE is its mappings by key, "key:kind=value" joined by blanks.
 */
public final class DeviceRecorder implements CustomCommandJNI.Listener, ModuleKeyboardJNI.Listener {
    private final EventLog mEvents = new EventLog();
    private final ModuleLocalStorageJNI mStorage;
    private final CustomCommandJNI mCommands;
    private final ModuleKeyboardJNI mKeyboard;

    /** answersJson: {"N": {"success":..., "message":..., "values": [...]}}; textsJson: ["..."]. */
    public DeviceRecorder(long gameHandle, String userDataDir, String answersJson, String textsJson) {
        mStorage = new ModuleLocalStorageJNI(gameHandle, userDataDir);
        Map<Integer, CustomCommandJNI.Answer> answers = new HashMap<>();
        for (Map.Entry<String, Object> e : map(Json.parse(answersJson)).entrySet()) {
            Map<String, Object> a = map(e.getValue());
            answers.put(Integer.parseInt(e.getKey()), new CustomCommandJNI.Answer((Boolean) a.get("success"),
                    (String) a.get("message"), DeviceServices.values(a.get("values"), "answer")));
        }
        mCommands = new CustomCommandJNI(gameHandle, answers, this);
        List<String> texts = new ArrayList<>();
        for (Object t : (List<?>) Json.parse(textsJson)) texts.add((String) t);
        mKeyboard = new ModuleKeyboardJNI(gameHandle, texts, this);
    }

    @SuppressWarnings("unchecked")
    private static Map<String, Object> map(Object o) {
        return (Map<String, Object>) o;
    }

    public String[] takeEvents() {
        return mEvents.take();
    }

    public void create() throws Throwable {
        UiThread.runSync(() -> {
            mStorage.create();
            mCommands.create();
            mKeyboard.create();
        });
    }

    public void destroy() throws Throwable {
        UiThread.runSync(() -> {
            mKeyboard.destroy();
            mCommands.destroy();
            mStorage.destroy();
        });
    }

    public String storeFile() {
        return mStorage.storeFile().toString();
    }

    /** NativeOnRunScript on the UI thread: null when it was taken, else the reason. */
    public String runScript(String script, String tag) throws Throwable {
        String[] out = new String[1];
        UiThread.runSync(() -> out[0] = mCommands.runScript(script, tag));
        return out[0];
    }

    /** An answer from this (the test's) thread; valuesJson null gives a null Bundle. */
    public void answer(int number, boolean success, String valuesJson, String message) {
        mCommands.answer(number, success, valuesJson != null ? DeviceServices.values(Json.parse(valuesJson), "answer") : null,
                message);
    }

    public void type(String text) {
        mKeyboard.type(text);
    }

    @Override
    public void onCommand(int number, Bundle request) {
        mEvents.add("command " + number + " " + describe(request));
    }

    @Override
    public void onRunScriptComplete(Object tag, boolean success, String type, Bundle result, String error) {
        Object value = result.containsKey("value") ? result.get("value") : "-";
        mEvents.add("script " + tag + " " + success + " " + type + " " + value + " " + error
                + (result.size() > (result.containsKey("value") ? 1 : 0) ? " extra" : ""));
    }

    @Override
    public void onShow(String defaultValue, String confirmType, String inputType, int maxLength, boolean multiple,
                       boolean confirmHold) {
        mEvents.add("show " + defaultValue + " " + confirmType + " " + inputType + " " + maxLength + " " + multiple
                + " " + confirmHold);
    }

    @Override
    public void onHide() {
        mEvents.add("hide");
    }

    @Override
    public void onUpdateContent(String text) {
        mEvents.add("update " + text);
    }

    static String describe(Bundle b) {
        StringBuilder out = new StringBuilder();
        for (String key : new TreeSet<>(b.keySet())) {
            if (out.length() > 0) out.append(' ');
            out.append(key).append(':').append(kindAndValue(b.get(key)));
        }
        return out.toString();
    }

    private static String kindAndValue(Object v) {
        if (v instanceof Integer) return "int=" + v;
        if (v instanceof Long) return "long=" + v;
        if (v instanceof Double) return "double=" + v;
        if (v instanceof String) return "String=" + v;
        if (v instanceof Boolean) return "boolean=" + v;
        if (v instanceof byte[]) return "byte[]=" + Arrays.toString((byte[]) v);
        if (v instanceof short[]) return "short[]=" + Arrays.toString((short[]) v);
        if (v instanceof int[]) return "int[]=" + Arrays.toString((int[]) v);
        if (v instanceof float[]) return "float[]=" + Arrays.toString((float[]) v);
        if (v instanceof double[]) return "double[]=" + Arrays.toString((double[]) v);
        if (v instanceof String[]) return "String[]=" + Arrays.toString((String[]) v);
        if (v instanceof boolean[]) return "boolean[]=" + Arrays.toString((boolean[]) v);
        return "?=" + v;
    }
}
