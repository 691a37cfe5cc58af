package com.vantri.game.testing;

import android.os.Bundle;
import com.vantri.game.CustomCommandJNI;
import com.vantri.game.DeviceModule;
import com.vantri.game.ModuleKeyboardJNI;
import com.vantri.game.ModuleLocalStorageJNI;
import com.vantri.game.desktop.DeviceModules;
import com.vantri.game.desktop.DeviceServices;
import com.vantri.game.desktop.Json;
import com.vantri.game.desktop.UiThread;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.HashMap;
import java.util.List;
import java.util.Map;
import java.util.TreeSet;
import java.util.concurrent.Future;
import java.util.concurrent.TimeUnit;

/**
 * The device modules of one game as the host makes them, recording what the library calls:
 * "command N BUNDLE", "script TAG SUCCESS TYPE VALUE ERROR", "show DEFAULT CONFIRM INPUT
 * MAXLENGTH MULTIPLE HOLD", "hide", "update TEXT", and for the sensors and small services of
 * the device file "MODULE CALL" ("location _getLocation getLocation false false 0"). A BUNDLE
 * is its mappings by key, "key:kind=value" joined by blanks. failOn(PREFIX) makes the host
 * methods whose "MODULE CALL" starts with PREFIX throw.
 */
public final class DeviceRecorder implements CustomCommandJNI.Listener, ModuleKeyboardJNI.Listener, DeviceModule.Calls {
    private final EventLog mEvents = new EventLog();
    private final ModuleLocalStorageJNI mStorage;
    private final CustomCommandJNI mCommands;
    private final ModuleKeyboardJNI mKeyboard;
    private final DeviceModules mModules;
    private volatile String mFailOn;

    /** answersJson: {"N": {"success":..., "message":..., "values": [...]}}; textsJson: ["..."]. */
    public DeviceRecorder(long gameHandle, String userDataDir, String answersJson, String textsJson) {
        this(gameHandle, userDataDir, answersJson, textsJson, "{}");
    }

    /** deviceJson: the members of a device file for the sensors and small services. */
    public DeviceRecorder(long gameHandle, String userDataDir, String answersJson, String textsJson,
                          String deviceJson) {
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
        mModules = DeviceServices.parse(deviceJson).modules();
        mGame = gameHandle;
    }

    private final long mGame;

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
            mModules.attach(mGame, this);
        });
    }

    public void destroy() throws Throwable {
        UiThread.runSync(() -> {
            mModules.detach();
            mKeyboard.destroy();
            mCommands.destroy();
            mStorage.destroy();
        });
    }

    /** The game plays: the device file's interruptions start. */
    public void started() {
        mModules.started();
    }

    public void failOn(String prefix) {
        mFailOn = prefix;
    }

    @Override
    public void onCall(String module, String call) {
        String event = module + " " + call;
        mEvents.add(event);
        String failOn = mFailOn;
        if (failOn != null && event.startsWith(failOn)) {
            throw new IllegalStateException("the host fails " + event);
        }
    }

    /**
     * One answer or notice of a module, posted from the module's thread as the device sends
     * it; returns once it was handed to the library. value: the text, flag or numbers of the
     * event (blank-separated), may be null.
     */
    public void fire(String module, String event, String value) throws Exception {
        String[] p = value != null ? value.split(" ", 2) : new String[0];
        Future<?> f;
        switch (module + " " + event) {
            case "location answer": f = mModules.location().answer(value); break;
            case "permission answer": f = mModules.permission().answer(value); break;
            case "screen capture": f = mModules.screen().capture(value); break;
            case "accelerometer sample": {
                String[] xyz = value.split(" ");
                f = mModules.accelerometer().sample(Float.parseFloat(xyz[0]), Float.parseFloat(xyz[1]),
                        Float.parseFloat(xyz[2]));
                break;
            }
            case "accelerometer start": f = mModules.accelerometer().startComplete(Boolean.parseBoolean(value)); break;
            case "accelerometer stop": f = mModules.accelerometer().stopComplete(Boolean.parseBoolean(value)); break;
            // "DIRECTION ACCURACY", the accuracy possibly empty
            case "compass change": f = mModules.compass().change(p.length > 1 ? p[1] : "", Float.parseFloat(p[0])); break;
            case "compass start": f = mModules.compass().startComplete(Boolean.parseBoolean(value)); break;
            case "compass stop": f = mModules.compass().stopComplete(Boolean.parseBoolean(value)); break;
            case "deviceOrientation change": f = mModules.orientation().change(Integer.parseInt(value)); break;
            case "clipboard get": f = mModules.clipboard().answerGet(value); break;
            case "clipboard set": f = mModules.clipboard().answerSet(Boolean.parseBoolean(value)); break;
            case "network type": f = mModules.network().type(value); break;
            case "network status": f = mModules.network().status(value); break;
            // "OK MILLISECONDS"
            case "vibrate complete":
                f = mModules.vibrate().complete(Boolean.parseBoolean(p[0]), Long.parseLong(p[1]));
                break;
            case "appLevelEvent begin": f = mModules.appLevelEvent().interruptionBegin(); break;
            case "appLevelEvent end": f = mModules.appLevelEvent().interruptionEnd(); break;
            default: throw new IllegalArgumentException(module + " " + event);
        }
        f.get(5, TimeUnit.SECONDS);
    }

    /** The accelerometer's burst of `count` samples, from its thread; returns once all are posted. */
    public void burst(int count) throws Exception {
        mModules.accelerometer().burst(count, 1, 2, 3).get(60, TimeUnit.SECONDS);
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
