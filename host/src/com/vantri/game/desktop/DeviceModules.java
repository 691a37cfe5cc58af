package com.vantri.game.desktop;

import com.vantri.game.DeviceModule;
import com.vantri.game.DeviceModule.Timed;
import com.vantri.game.ModuleLocationJNI;
import com.vantri.game.ModuleQueryPermissionJNI;
import com.vantri.game.ModuleRuntimeAccelerometerJNI;
import com.vantri.game.ModuleRuntimeAppLevelEventJNI;
import com.vantri.game.ModuleRuntimeBatteryJNI;
import com.vantri.game.ModuleRuntimeClipboardJNI;
import com.vantri.game.ModuleRuntimeCompassJNI;
import com.vantri.game.ModuleRuntimeNetworkJNI;
import com.vantri.game.ModuleRuntimeOrientationJNI;
import com.vantri.game.ModuleRuntimeScreenJNI;
import com.vantri.game.ModuleRuntimeVibrateJNI;
import java.util.ArrayList;
import java.util.Collections;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;

/**
 * The device file's sensors and small services, and their host modules once attached to a
 * game. Members of the device file (each optional; a text is handed to the game as it is):
 *
 * <pre>
 *   "location":          {"answer": TEXT}
 *   "permission":        {"answers": {SCOPE: TEXT}, "otherwise": TEXT}
 *   "screen":            {"brightness": N, "captures": [{"afterMs": N, "text": TEXT}]}
 *   "accelerometer":     {"samples": [[X, Y, Z]]}
 *   "compass":           {"intervalMs": N, "samples": [[DIRECTION, ACCURACY-TEXT]]}
 *   "deviceOrientation": {"value": N, "changes": [{"afterMs": N, "value": N}]}
 *   "clipboard":         {"text": TEXT or null}
 *   "battery":           {"info": TEXT}
 *   "network":           {"type": TEXT, "changes": [{"afterMs": N, "status": TEXT}]}
 *   "vibrate":           {"results": [BOOLEAN]}
 *   "audioInterruptions": [{"afterMs": N, "event": "begin" | "end"}]
 * </pre>
 *
 * Timed events count from their cue: captures from the game's request for them, samples
 * from the sensor's start (at its interval), changes from the receiver's registration,
 * interruptions from the game's start.
 *
 * <pre>
 *   DeviceModules modules = DeviceModules.read(members);   // IllegalArgumentException names what is wrong
 *   modules.attach(game.handle(), calls);                  // UI thread, after construct
 *   modules.started();                                     // once the game plays
 *   modules.detach();                                      // before destruct
 * </pre>
 */
public final class DeviceModules {
    /** The members this class reads. */
    public static final List<String> MEMBERS = List.of("location", "permission", "screen", "accelerometer", "compass",
            "deviceOrientation", "clipboard", "battery", "network", "vibrate", "audioInterruptions");

    private String mLocation;
    private final Map<String, String> mPermissions = new LinkedHashMap<>();
    private String mPermissionOtherwise;
    private float mBrightness = 0.5f;
    private final List<Timed<String>> mCaptures = new ArrayList<>();
    private final List<float[]> mAccelerometer = new ArrayList<>();
    private long mCompassIntervalMs = 200;
    private final List<ModuleRuntimeCompassJNI.Change> mCompass = new ArrayList<>();
    private int mOrientation;
    private final List<Timed<Integer>> mOrientationChanges = new ArrayList<>();
    private String mClipboard = "";
    private String mBattery;
    private String mNetworkType;
    private final List<Timed<String>> mNetworkChanges = new ArrayList<>();
    private final List<Boolean> mVibrations = new ArrayList<>();
    private final List<Timed<Boolean>> mInterruptions = new ArrayList<>();

    private final List<DeviceModule> mModules = new ArrayList<>();
    private ModuleLocationJNI mLocationModule;
    private ModuleQueryPermissionJNI mPermissionModule;
    private ModuleRuntimeScreenJNI mScreenModule;
    private ModuleRuntimeAccelerometerJNI mAccelerometerModule;
    private ModuleRuntimeCompassJNI mCompassModule;
    private ModuleRuntimeOrientationJNI mOrientationModule;
    private ModuleRuntimeClipboardJNI mClipboardModule;
    private ModuleRuntimeBatteryJNI mBatteryModule;
    private ModuleRuntimeNetworkJNI mNetworkModule;
    private ModuleRuntimeVibrateJNI mVibrateModule;
    private ModuleRuntimeAppLevelEventJNI mAppLevelEventModule;

    private DeviceModules() {}

    /** The services of the device file's members (those of MEMBERS; others are not looked at). */
    public static DeviceModules read(Map<String, Object> members) {
        DeviceModules d = new DeviceModules();
        Map<String, Object> m;
        if ((m = member(members, "location")) != null) {
            d.mLocation = text(m, "answer", "location.answer", null);
        }
        if ((m = member(members, "permission")) != null) {
            for (Map.Entry<String, Object> e : DeviceServices.object(m.getOrDefault("answers", Map.of()),
                    "permission.answers").entrySet()) {
                d.mPermissions.put(e.getKey(), DeviceServices.string(e.getValue(), "permission.answers." + e.getKey()));
            }
            d.mPermissionOtherwise = text(m, "otherwise", "permission.otherwise", null);
        }
        if ((m = member(members, "screen")) != null) {
            d.mBrightness = (float) number(m, "brightness", "screen.brightness", d.mBrightness);
            for (Map<String, Object> c : objects(m.get("captures"), "screen.captures")) {
                d.mCaptures.add(new Timed<>(afterMs(c, "screen.captures"), text(c, "text", "screen.captures.text", "")));
            }
        }
        if ((m = member(members, "accelerometer")) != null) {
            for (List<Object> s : tuples(m.get("samples"), 3, "accelerometer.samples")) {
                float[] xyz = new float[3];
                for (int i = 0; i < 3; ++i) {
                    xyz[i] = (float) DeviceServices.number(s.get(i), "accelerometer.samples");
                }
                d.mAccelerometer.add(xyz);
            }
        }
        if ((m = member(members, "compass")) != null) {
            d.mCompassIntervalMs = (long) number(m, "intervalMs", "compass.intervalMs", d.mCompassIntervalMs);
            for (List<Object> s : tuples(m.get("samples"), 2, "compass.samples")) {
                d.mCompass.add(new ModuleRuntimeCompassJNI.Change(
                        (float) DeviceServices.number(s.get(0), "compass.samples"),
                        DeviceServices.string(s.get(1), "compass.samples")));
            }
        }
        if ((m = member(members, "deviceOrientation")) != null) {
            d.mOrientation = (int) number(m, "value", "deviceOrientation.value", 0);
            for (Map<String, Object> c : objects(m.get("changes"), "deviceOrientation.changes")) {
                d.mOrientationChanges.add(new Timed<>(afterMs(c, "deviceOrientation.changes"),
                        (int) number(c, "value", "deviceOrientation.changes.value", 0)));
            }
        }
        if ((m = member(members, "clipboard")) != null) {
            d.mClipboard = m.containsKey("text") && m.get("text") == null ? null
                    : text(m, "text", "clipboard.text", "");
        }
        if ((m = member(members, "battery")) != null) {
            d.mBattery = text(m, "info", "battery.info", null);
        }
        if ((m = member(members, "network")) != null) {
            d.mNetworkType = text(m, "type", "network.type", null);
            for (Map<String, Object> c : objects(m.get("changes"), "network.changes")) {
                d.mNetworkChanges.add(new Timed<>(afterMs(c, "network.changes"),
                        text(c, "status", "network.changes.status", "")));
            }
        }
        if ((m = member(members, "vibrate")) != null) {
            for (Object r : DeviceServices.list(m.getOrDefault("results", List.of()), "vibrate.results")) {
                d.mVibrations.add(DeviceServices.bool(r, "vibrate.results"));
            }
        }
        if (members.containsKey("audioInterruptions")) {
            for (Map<String, Object> i : objects(members.get("audioInterruptions"), "audioInterruptions")) {
                String event = text(i, "event", "audioInterruptions.event", "");
                if (!event.equals("begin") && !event.equals("end")) {
                    throw new IllegalArgumentException("audioInterruptions.event: \"begin\" or \"end\" expected");
                }
                d.mInterruptions.add(new Timed<>(afterMs(i, "audioInterruptions"), event.equals("begin")));
            }
        }
        return d;
    }

    /** Makes every module for the game and hands it over; calls hears what the library calls (null: nobody). */
    public void attach(long handle, DeviceModule.Calls calls) {
        mLocationModule = add(new ModuleLocationJNI(handle, mLocation, calls));
        mPermissionModule = add(new ModuleQueryPermissionJNI(handle, mPermissions, mPermissionOtherwise, calls));
        mScreenModule = add(new ModuleRuntimeScreenJNI(handle, mBrightness, mCaptures, calls));
        mAccelerometerModule = add(new ModuleRuntimeAccelerometerJNI(handle, mAccelerometer, calls));
        mCompassModule = add(new ModuleRuntimeCompassJNI(handle, mCompassIntervalMs, mCompass, calls));
        mOrientationModule = add(new ModuleRuntimeOrientationJNI(handle, mOrientation, mOrientationChanges, calls));
        mClipboardModule = add(new ModuleRuntimeClipboardJNI(handle, mClipboard, calls));
        mBatteryModule = add(new ModuleRuntimeBatteryJNI(handle, mBattery, calls));
        mNetworkModule = add(new ModuleRuntimeNetworkJNI(handle, mNetworkType, mNetworkChanges, calls));
        mVibrateModule = add(new ModuleRuntimeVibrateJNI(handle, mVibrations, calls));
        mAppLevelEventModule = add(new ModuleRuntimeAppLevelEventJNI(handle, mInterruptions, calls));
        for (DeviceModule module : mModules) {
            module.create();
        }
    }

    public void started() {
        if (mAppLevelEventModule != null) {
            mAppLevelEventModule.started();
        }
    }

    public void detach() {
        List<DeviceModule> modules = new ArrayList<>(mModules);
        Collections.reverse(modules);
        for (DeviceModule module : modules) {
            module.destroy();
        }
        mModules.clear();
    }

    public ModuleLocationJNI location() { return mLocationModule; }
    public ModuleQueryPermissionJNI permission() { return mPermissionModule; }
    public ModuleRuntimeScreenJNI screen() { return mScreenModule; }
    public ModuleRuntimeAccelerometerJNI accelerometer() { return mAccelerometerModule; }
    public ModuleRuntimeCompassJNI compass() { return mCompassModule; }
    public ModuleRuntimeOrientationJNI orientation() { return mOrientationModule; }
    public ModuleRuntimeClipboardJNI clipboard() { return mClipboardModule; }
    public ModuleRuntimeBatteryJNI battery() { return mBatteryModule; }
    public ModuleRuntimeNetworkJNI network() { return mNetworkModule; }
    public ModuleRuntimeVibrateJNI vibrate() { return mVibrateModule; }
    public ModuleRuntimeAppLevelEventJNI appLevelEvent() { return mAppLevelEventModule; }

    private <T extends DeviceModule> T add(T module) {
        mModules.add(module);
        return module;
    }

    private static Map<String, Object> member(Map<String, Object> members, String name) {
        return members.containsKey(name) ? DeviceServices.object(members.get(name), name) : null;
    }

    private static String text(Map<String, Object> m, String key, String where, String otherwise) {
        return m.containsKey(key) ? DeviceServices.string(m.get(key), where) : otherwise;
    }

    private static double number(Map<String, Object> m, String key, String where, double otherwise) {
        return m.containsKey(key) ? DeviceServices.number(m.get(key), where) : otherwise;
    }

    private static long afterMs(Map<String, Object> m, String where) {
        double ms = number(m, "afterMs", where + ".afterMs", 0);
        if (ms < 0) {
            throw new IllegalArgumentException(where + ".afterMs: not negative");
        }
        return (long) ms;
    }

    private static List<Map<String, Object>> objects(Object v, String where) {
        List<Map<String, Object>> out = new ArrayList<>();
        if (v == null) {
            return out;
        }
        List<Object> items = DeviceServices.list(v, where);
        for (int i = 0; i < items.size(); ++i) {
            out.add(DeviceServices.object(items.get(i), where + "[" + i + "]"));
        }
        return out;
    }

    private static List<List<Object>> tuples(Object v, int size, String where) {
        List<List<Object>> out = new ArrayList<>();
        if (v == null) {
            return out;
        }
        List<Object> items = DeviceServices.list(v, where);
        for (int i = 0; i < items.size(); ++i) {
            List<Object> t = DeviceServices.list(items.get(i), where + "[" + i + "]");
            if (t.size() != size) {
                throw new IllegalArgumentException(where + "[" + i + "]: " + size + " items expected");
            }
            out.add(t);
        }
        return out;
    }
}
