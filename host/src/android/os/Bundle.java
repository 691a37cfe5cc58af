package android.os;

import java.util.LinkedHashMap;
import java.util.Map;
import java.util.Set;

/**
 * Desktop stand-in for the Android Bundle: a map from keys to typed values. A getter of a key
 * that is absent, or that holds a value of another type, gives the type's default (0, false or
 * null), as Android's does.
 *
 * <pre>
 *   Bundle b = new Bundle();
 *   b.putInt("argc", 1); b.putLong("0", 12L); b.putString("type0", "long");
 *   long v = b.getLong("0");
 * </pre>
 *
 * Not synchronized: one thread at a time, as on Android.
 */
public final class Bundle {
    private final LinkedHashMap<String, Object> mMap;

    public Bundle() {
        mMap = new LinkedHashMap<>();
    }

    /** A copy of another Bundle's mappings (arrays are shared, as on Android). */
    public Bundle(Bundle other) {
        mMap = new LinkedHashMap<>(other.mMap);
    }

    public int size() {
        return mMap.size();
    }

    public boolean isEmpty() {
        return mMap.isEmpty();
    }

    public boolean containsKey(String key) {
        return mMap.containsKey(key);
    }

    public Object get(String key) {
        return mMap.get(key);
    }

    public Set<String> keySet() {
        return mMap.keySet();
    }

    public void remove(String key) {
        mMap.remove(key);
    }

    public void putInt(String key, int value) {
        mMap.put(key, value);
    }

    public void putLong(String key, long value) {
        mMap.put(key, value);
    }

    public void putDouble(String key, double value) {
        mMap.put(key, value);
    }

    public void putString(String key, String value) {
        mMap.put(key, value);
    }

    public void putBoolean(String key, boolean value) {
        mMap.put(key, value);
    }

    public void putByteArray(String key, byte[] value) {
        mMap.put(key, value);
    }

    public void putShortArray(String key, short[] value) {
        mMap.put(key, value);
    }

    public void putIntArray(String key, int[] value) {
        mMap.put(key, value);
    }

    public void putFloatArray(String key, float[] value) {
        mMap.put(key, value);
    }

    public void putDoubleArray(String key, double[] value) {
        mMap.put(key, value);
    }

    public void putStringArray(String key, String[] value) {
        mMap.put(key, value);
    }

    public void putBooleanArray(String key, boolean[] value) {
        mMap.put(key, value);
    }

    public int getInt(String key) {
        return typed(key, Integer.class, 0);
    }

    public long getLong(String key) {
        return typed(key, Long.class, 0L);
    }

    public double getDouble(String key) {
        return typed(key, Double.class, 0.0);
    }

    public String getString(String key) {
        return typed(key, String.class, null);
    }

    public boolean getBoolean(String key) {
        return typed(key, Boolean.class, false);
    }

    public byte[] getByteArray(String key) {
        return typed(key, byte[].class, null);
    }

    public short[] getShortArray(String key) {
        return typed(key, short[].class, null);
    }

    public int[] getIntArray(String key) {
        return typed(key, int[].class, null);
    }

    public float[] getFloatArray(String key) {
        return typed(key, float[].class, null);
    }

    public double[] getDoubleArray(String key) {
        return typed(key, double[].class, null);
    }

    public String[] getStringArray(String key) {
        return typed(key, String[].class, null);
    }

    public boolean[] getBooleanArray(String key) {
        return typed(key, boolean[].class, null);
    }

    private <T> T typed(String key, Class<T> type, T fallback) {
        Object v = mMap.get(key);
        return type.isInstance(v) ? type.cast(v) : fallback;
    }

    @Override
    public String toString() {
        StringBuilder b = new StringBuilder("Bundle[");
        boolean first = true;
        for (Map.Entry<String, Object> e : mMap.entrySet()) {
            if (!first) {
                b.append(", ");
            }
            first = false;
            b.append(e.getKey()).append('=').append(e.getValue());
        }
        return b.append(']').toString();
    }
}
