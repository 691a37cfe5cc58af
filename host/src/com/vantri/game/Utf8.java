package com.vantri.game;

/**
 * Text sizes as UTF-8 counts them, without encoding the text.
 *
 * <pre>
 *   long n = Utf8.length("caf\u00e9");   // 5
 * </pre>
 *
 * A surrogate pair counts 4 bytes; a lone surrogate 3 (the size of its replacement). Thread-safe.
 */
public final class Utf8 {
    private Utf8() {}

    public static long length(String s) {
        long n = 0;
        for (int i = 0; i < s.length(); ++i) {
            char c = s.charAt(i);
            if (c < 0x80) {
                n += 1;
            } else if (c < 0x800) {
                n += 2;
            } else if (Character.isHighSurrogate(c) && i + 1 < s.length()
                    && Character.isLowSurrogate(s.charAt(i + 1))) {
                n += 4;
                ++i;
            } else {
                n += 3;
            }
        }
        return n;
    }
}
