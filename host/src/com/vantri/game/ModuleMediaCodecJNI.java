package com.vantri.game;

import java.util.Arrays;
import java.util.Collections;
import java.util.HashSet;
import java.util.Set;

/**
 * The host's answer to whether the platform has a decoder for a MIME type, asked by the
 * runtime's decoder factory on the audio thread before it chooses the platform's codec.
 *
 * <pre>
 *   boolean ok = ModuleMediaCodecJNI._Probe(false, "audio/mp4a-latm");   // true
 * </pre>
 *
 * The desktop stand-in knows the decoders of its media library (libmediandk.so over FFmpeg).
 * Setting the system property "vantri.mediacodec.probe" to "false" makes every answer false
 * (a platform without such decoders); it is read at every call.
 */
public final class ModuleMediaCodecJNI {
    public static final String PROBE_PROPERTY = "vantri.mediacodec.probe";

    private static final Set<String> DECODERS = Collections.unmodifiableSet(new HashSet<>(Arrays.asList(
            "audio/mp4a-latm", "audio/vorbis", "audio/flac", "audio/raw", "audio/g711-alaw",
            "audio/g711-mlaw", "audio/mpeg")));

    private ModuleMediaCodecJNI() {}

    /** Whether a codec exists for mime: a decoder, or an encoder when encoder is true (none). */
    public static boolean _Probe(boolean encoder, String mime) {
        if ("false".equals(System.getProperty(PROBE_PROPERTY))) {
            return false;
        }
        return !encoder && mime != null && DECODERS.contains(mime);
    }
}
