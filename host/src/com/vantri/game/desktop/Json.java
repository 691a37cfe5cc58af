package com.vantri.game.desktop;

import java.util.ArrayList;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;

/**
 * A small JSON reader for the desktop host's own files (the device file): objects become
 * LinkedHashMap (members in their order), arrays ArrayList, numbers Double, strings String,
 * true/false Boolean, null null.
 *
 * <pre>
 *   Object doc = Json.parse(text);   // IllegalArgumentException("... at offset N") when not JSON
 * </pre>
 */
public final class Json {
    private static final int MAX_DEPTH = 64;

    private final String mText;
    private int mAt;

    private Json(String text) {
        mText = text;
    }

    public static Object parse(String text) {
        Json p = new Json(text);
        p.space();
        Object v = p.value(0);
        p.space();
        if (p.mAt != text.length()) {
            throw p.error("text after the value");
        }
        return v;
    }

    private IllegalArgumentException error(String why) {
        return new IllegalArgumentException(why + " at offset " + mAt);
    }

    private void space() {
        while (mAt < mText.length() && " \t\r\n".indexOf(mText.charAt(mAt)) >= 0) {
            ++mAt;
        }
    }

    private boolean take(String word) {
        if (mText.startsWith(word, mAt)) {
            mAt += word.length();
            return true;
        }
        return false;
    }

    private Object value(int depth) {
        if (depth > MAX_DEPTH) {
            throw error("nested too deeply");
        }
        if (mAt >= mText.length()) {
            throw error("value expected");
        }
        char c = mText.charAt(mAt);
        if (c == '{') {
            return object(depth);
        }
        if (c == '[') {
            return array(depth);
        }
        if (c == '"') {
            return string();
        }
        if (take("true")) {
            return Boolean.TRUE;
        }
        if (take("false")) {
            return Boolean.FALSE;
        }
        if (take("null")) {
            return null;
        }
        return number();
    }

    private Map<String, Object> object(int depth) {
        Map<String, Object> out = new LinkedHashMap<>();
        ++mAt;
        space();
        if (take("}")) {
            return out;
        }
        while (true) {
            space();
            if (mAt >= mText.length() || mText.charAt(mAt) != '"') {
                throw error("member name expected");
            }
            String name = string();
            space();
            if (!take(":")) {
                throw error("':' expected");
            }
            space();
            out.put(name, value(depth + 1));
            space();
            if (take("}")) {
                return out;
            }
            if (!take(",")) {
                throw error("',' or '}' expected");
            }
        }
    }

    private List<Object> array(int depth) {
        List<Object> out = new ArrayList<>();
        ++mAt;
        space();
        if (take("]")) {
            return out;
        }
        while (true) {
            space();
            out.add(value(depth + 1));
            space();
            if (take("]")) {
                return out;
            }
            if (!take(",")) {
                throw error("',' or ']' expected");
            }
        }
    }

    private String string() {
        StringBuilder b = new StringBuilder();
        ++mAt;
        while (true) {
            if (mAt >= mText.length()) {
                throw error("unterminated string");
            }
            char c = mText.charAt(mAt++);
            if (c == '"') {
                return b.toString();
            }
            if (c < 0x20) {
                throw error("control character in string");
            }
            if (c != '\\') {
                b.append(c);
                continue;
            }
            if (mAt >= mText.length()) {
                throw error("unterminated escape");
            }
            char e = mText.charAt(mAt++);
            switch (e) {
                case '"': b.append('"'); break;
                case '\\': b.append('\\'); break;
                case '/': b.append('/'); break;
                case 'b': b.append('\b'); break;
                case 'f': b.append('\f'); break;
                case 'n': b.append('\n'); break;
                case 'r': b.append('\r'); break;
                case 't': b.append('\t'); break;
                case 'u':
                    if (mAt + 4 > mText.length()) {
                        throw error("short \\u escape");
                    }
                    try {
                        b.append((char) Integer.parseInt(mText.substring(mAt, mAt + 4), 16));
                    } catch (NumberFormatException ex) {
                        throw error("bad \\u escape");
                    }
                    mAt += 4;
                    break;
                default:
                    throw error("bad escape");
            }
        }
    }

    private Double number() {
        int start = mAt;
        if (mAt < mText.length() && mText.charAt(mAt) == '-') {
            ++mAt;
        }
        while (mAt < mText.length() && "0123456789.eE+-".indexOf(mText.charAt(mAt)) >= 0) {
            ++mAt;
        }
        String text = mText.substring(start, mAt);
        if (text.isEmpty() || !text.matches("-?(0|[1-9][0-9]*)(\\.[0-9]+)?([eE][+-]?[0-9]+)?")) {
            mAt = start;
            throw error("bad value");
        }
        return Double.valueOf(text);
    }
}
