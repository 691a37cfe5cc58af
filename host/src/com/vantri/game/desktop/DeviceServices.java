package com.vantri.game.desktop;

import android.os.Bundle;
import com.vantri.game.CustomCommandJNI;
import com.vantri.game.ModuleKeyboardJNI;
import com.vantri.game.ModuleLocalStorageJNI;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.AccessDeniedException;
import java.nio.file.FileSystemException;
import java.nio.file.Files;
import java.nio.file.NoSuchFileException;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Collections;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;

/**
 * The run command's device: the host modules of the device services, fed from the device file
 * (--device FILE.json), a JSON object whose members name the services:
 *
 * <pre>
 *   {
 *     "customCommand": {
 *       "answers": { "5": { "success": true, "message": "", "values": [ {"type": "long", "value": 12} ] } },
 *       "scripts": [ "1 + 2" ]
 *     },
 *     "keyboard": { "texts": [ "hello", " world" ] },
 *     "location": { "answer": "{\"latitude\":31.2,\"longitude\":121.5}" }
 *   }
 * </pre>
 *
 * A value list's item is {"type": NAME, "value": V}: V is a number for "long" and "double", a
 * string, a boolean, an array of strings, booleans or numbers for the array types and the
 * typed-array names; an item without "value" gives its type alone.
 * The sensors and small services (location, permission, screen, accelerometer, compass,
 * device orientation, clipboard, battery, network, vibrate, audio interruptions) are read and
 * made by DeviceModules, which lists their members. A service joins by reading its member in
 * load() (and adding its name to KNOWN) and making its module in attach(). Local storage needs no member: its store is a file in the game's user-data directory. A
 * member this host does not know is reported and ignored.
 *
 * <pre>
 *   DeviceServices device = DeviceServices.load(file);   // null file: the defaults
 *   device.attach(game.handle(), userDataDir);            // UI thread, after construct
 *   device.started();                                     // UI thread, once the game plays
 *   device.detach();                                      // UI thread, before destruct
 * </pre>
 */
public final class DeviceServices {
    private static final List<String> KNOWN = known();

    private final Map<Integer, CustomCommandJNI.Answer> mAnswers = new LinkedHashMap<>();
    private final List<String> mScripts = new ArrayList<>();
    private final List<String> mKeyboardTexts = new ArrayList<>();
    private ModuleLocalStorageJNI mStorage;
    private CustomCommandJNI mCommands;
    private ModuleKeyboardJNI mKeyboard;
    private DeviceModules mModules;

    private DeviceServices() {}

    private static List<String> known() {
        List<String> names = new ArrayList<>(List.of("customCommand", "keyboard"));
        names.addAll(DeviceModules.MEMBERS);
        return Collections.unmodifiableList(names);
    }

    /**
     * The services of the device file, or the defaults for null. IllegalArgumentException names
     * what is wrong; the IOException's message says why the file could not be read.
     */
    public static DeviceServices load(Path file) throws IOException {
        if (file == null) {
            return parse("{}");
        }
        byte[] bytes;
        try {
            bytes = Files.readAllBytes(file);
        } catch (NoSuchFileException e) {
            throw new IOException("no such file", e);
        } catch (AccessDeniedException e) {
            throw new IOException("permission denied", e);
        } catch (FileSystemException e) {
            throw new IOException(e.getReason() != null ? e.getReason() : e.toString(), e);
        }
        return parse(new String(bytes, StandardCharsets.UTF_8));
    }

    /** The services of a device file's text. IllegalArgumentException names what is wrong. */
    public static DeviceServices parse(String text) {
        DeviceServices d = new DeviceServices();
        Object doc = Json.parse(text);
        Map<String, Object> services = object(doc, "the device file");
        for (Map.Entry<String, Object> e : services.entrySet()) {
            if (!KNOWN.contains(e.getKey())) {
                System.err.println("[vantri run] device file: '" + e.getKey() + "' names no service of this host (ignored)");
            }
        }
        if (services.containsKey("customCommand")) {
            d.readCustomCommand(object(services.get("customCommand"), "customCommand"));
        }
        if (services.containsKey("keyboard")) {
            Map<String, Object> keyboard = object(services.get("keyboard"), "keyboard");
            d.mKeyboardTexts.addAll(strings(keyboard.getOrDefault("texts", List.of()), "keyboard.texts"));
        }
        d.mModules = DeviceModules.read(services);
        return d;
    }

    /** The custom-command answers by number. */
    public Map<Integer, CustomCommandJNI.Answer> answers() {
        return Collections.unmodifiableMap(mAnswers);
    }

    /** The texts the keyboard types. */
    public List<String> keyboardTexts() {
        return Collections.unmodifiableList(mKeyboardTexts);
    }

    /** The sensors and small services (attached by attach). */
    public DeviceModules modules() {
        return mModules;
    }

    public void attach(long handle, Path userDataDir) {
        mStorage = new ModuleLocalStorageJNI(handle, userDataDir.toString());
        mStorage.create();
        mCommands = new CustomCommandJNI(handle, mAnswers, null);
        mCommands.create();
        mKeyboard = new ModuleKeyboardJNI(handle, mKeyboardTexts, null);
        mKeyboard.create();
        mModules.attach(handle, null);
    }

    public void started() {
        mModules.started();
        if (mCommands != null && !mScripts.isEmpty()) {
            mCommands.runScripts(mScripts);
        }
    }

    public void detach() {
        mModules.detach();
        if (mKeyboard != null) {
            mKeyboard.destroy();
        }
        if (mCommands != null) {
            mCommands.destroy();
        }
        if (mStorage != null) {
            mStorage.destroy();
        }
    }

    private void readCustomCommand(Map<String, Object> cc) {
        mScripts.addAll(strings(cc.getOrDefault("scripts", List.of()), "customCommand.scripts"));
        Map<String, Object> answers = object(cc.getOrDefault("answers", Map.of()), "customCommand.answers");
        for (Map.Entry<String, Object> e : answers.entrySet()) {
            String where = "customCommand.answers." + e.getKey();
            int number;
            try {
                number = Integer.parseInt(e.getKey());
            } catch (NumberFormatException ex) {
                throw new IllegalArgumentException(where + ": not a command number");
            }
            Map<String, Object> a = object(e.getValue(), where);
            Object success = a.getOrDefault("success", Boolean.TRUE);
            Object message = a.getOrDefault("message", "");
            if (!(success instanceof Boolean) || !(message instanceof String)) {
                throw new IllegalArgumentException(where + ": success is a boolean, message a string");
            }
            mAnswers.put(number, new CustomCommandJNI.Answer((Boolean) success, (String) message,
                    values(a.getOrDefault("values", List.of()), where + ".values")));
        }
    }

    /** A value list in the custom-command Bundle layout. */
    public static Bundle values(Object list, String where) {
        List<Object> items = list(list, where);
        Bundle b = new Bundle();
        b.putInt("argc", items.size());
        for (int i = 0; i < items.size(); ++i) {
            String key = Integer.toString(i);
            Map<String, Object> item = object(items.get(i), where + "[" + i + "]");
            Object type = item.get("type");
            if (!(type instanceof String)) {
                throw new IllegalArgumentException(where + "[" + i + "]: no type");
            }
            if (item.containsKey("value")) {
                put(b, key, (String) type, item.get("value"), where + "[" + i + "]");
            }
            b.putString("type" + key, (String) type);
        }
        return b;
    }

    private static void put(Bundle b, String key, String type, Object v, String where) {
        switch (type) {
            case "long": b.putLong(key, (long) number(v, where)); break;
            case "double": b.putDouble(key, number(v, where)); break;
            case "string": b.putString(key, string(v, where)); break;
            case "boolean": b.putBoolean(key, bool(v, where)); break;
            case "[string]": b.putStringArray(key, strings(v, where).toArray(new String[0])); break;
            case "[boolean]": {
                List<Object> items = list(v, where);
                boolean[] out = new boolean[items.size()];
                for (int i = 0; i < out.length; ++i) out[i] = bool(items.get(i), where);
                b.putBooleanArray(key, out);
                break;
            }
            case "[number]":
            case "Float64Array": b.putDoubleArray(key, numbers(v, where)); break;
            case "Int8Array": {
                double[] d = numbers(v, where);
                byte[] out = new byte[d.length];
                for (int i = 0; i < d.length; ++i) out[i] = (byte) d[i];
                b.putByteArray(key, out);
                break;
            }
            case "Int16Array": {
                double[] d = numbers(v, where);
                short[] out = new short[d.length];
                for (int i = 0; i < d.length; ++i) out[i] = (short) d[i];
                b.putShortArray(key, out);
                break;
            }
            case "Int32Array": {
                double[] d = numbers(v, where);
                int[] out = new int[d.length];
                for (int i = 0; i < d.length; ++i) out[i] = (int) d[i];
                b.putIntArray(key, out);
                break;
            }
            case "Float32Array": {
                double[] d = numbers(v, where);
                float[] out = new float[d.length];
                for (int i = 0; i < d.length; ++i) out[i] = (float) d[i];
                b.putFloatArray(key, out);
                break;
            }
            default:
                break;  // "null", and names the game does not take: the type alone
        }
    }

    @SuppressWarnings("unchecked")
    static Map<String, Object> object(Object v, String where) {
        if (!(v instanceof Map)) {
            throw new IllegalArgumentException(where + ": an object expected");
        }
        return (Map<String, Object>) v;
    }

    @SuppressWarnings("unchecked")
    static List<Object> list(Object v, String where) {
        if (!(v instanceof List)) {
            throw new IllegalArgumentException(where + ": an array expected");
        }
        return (List<Object>) v;
    }

    static double number(Object v, String where) {
        if (!(v instanceof Double)) {
            throw new IllegalArgumentException(where + ": a number expected");
        }
        return (Double) v;
    }

    private static double[] numbers(Object v, String where) {
        List<Object> items = list(v, where);
        double[] out = new double[items.size()];
        for (int i = 0; i < out.length; ++i) out[i] = number(items.get(i), where);
        return out;
    }

    static String string(Object v, String where) {
        if (!(v instanceof String)) {
            throw new IllegalArgumentException(where + ": a string expected");
        }
        return (String) v;
    }

    private static List<String> strings(Object v, String where) {
        List<String> out = new ArrayList<>();
        for (Object item : list(v, where)) out.add(string(item, where));
        return Collections.unmodifiableList(out);
    }

    static boolean bool(Object v, String where) {
        if (!(v instanceof Boolean)) {
            throw new IllegalArgumentException(where + ": a boolean expected");
        }
        return (Boolean) v;
    }
}
