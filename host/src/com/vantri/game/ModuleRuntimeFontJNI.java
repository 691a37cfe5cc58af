package com.vantri.game;

import android.content.Context;
import java.awt.Font;
import java.awt.FontFormatException;
import java.awt.font.FontRenderContext;
import java.awt.font.LineMetrics;
import java.io.ByteArrayInputStream;
import java.io.IOException;
import java.io.InputStream;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.Locale;
import java.util.Map;
import java.util.concurrent.ConcurrentHashMap;
import java.util.zip.ZipEntry;
import java.util.zip.ZipFile;

/**
 * The host's font set: the typefaces a game loads, by family, drawn and measured with Java2D
 * (headless).
 *
 * <pre>
 *   ModuleRuntimeFontJNI fonts = new ModuleRuntimeFontJNI();     // made by the library
 *   fonts._loadTypeface(context, "Title", "/games/a/fonts/title.ttf");
 *   float h = fonts._getTextLineHeight("normal", "bold", 24f, "Title", "Hello");
 *   Font f = fonts.font("italic", "400", 16f, "Title");          // for the 2D drawing
 * </pre>
 *
 * A path may name a file, or an entry inside a zip archive as the archive's path followed by
 * the entry's ("/apps/app.zip/assets/fonts/a.ttf"). A family that was not loaded is looked up
 * among the system's fonts (the CSS generic families map to Java2D's logical ones). The
 * underscore methods are called by the library on the game's script thread; the typefaces may
 * be read from any thread.
 */
public class ModuleRuntimeFontJNI {
    static {
        NativeInit();
    }

    /** Font files beyond this size are refused. */
    public static final long MAX_FONT_BYTES = 64L * 1024 * 1024;

    private static final FontRenderContext RENDER_CONTEXT = new FontRenderContext(null, true, true);

    private final Map<String, Font> mFamilies = new ConcurrentHashMap<>();

    public ModuleRuntimeFontJNI() {}

    /** Loads the font file at path under family; false when it cannot be read as a font. */
    boolean _loadTypeface(Context context, String family, String path) {
        if (family == null || path == null) {
            return false;
        }
        try {
            Font font = load(Paths.get(path));
            if (font == null) {
                return false;
            }
            mFamilies.put(family, font);
            return true;
        } catch (IOException | FontFormatException | RuntimeException e) {
            System.err.println("[ModuleRuntimeFontJNI] " + family + ": " + path + ": " + e);
            return false;
        }
    }

    /** The line height (ascent, descent and leading) of content in the font. */
    float _getTextLineHeight(String style, String weight, float size, String family, String content) {
        if (!(size > 0) || Float.isInfinite(size) || content == null) {
            return 0f;
        }
        LineMetrics metrics = font(style, weight, size, family).getLineMetrics(content, RENDER_CONTEXT);
        return metrics.getHeight();
    }

    /** The font of a CSS style ("italic", "oblique"), weight ("bold", "bolder", 600 and up), size and family. */
    public Font font(String style, String weight, float size, String family) {
        Font base = family != null ? mFamilies.get(family) : null;
        if (base == null) {
            base = new Font(systemFamily(family), Font.PLAIN, 1);
        }
        return base.deriveFont(styleOf(style, weight), size);
    }

    public boolean hasFamily(String family) {
        return family != null && mFamilies.containsKey(family);
    }

    private static int styleOf(String style, String weight) {
        int s = Font.PLAIN;
        String w = weight != null ? weight.trim().toLowerCase(Locale.ROOT) : "";
        if (w.equals("bold") || w.equals("bolder")) {
            s |= Font.BOLD;
        } else {
            try {
                if (Integer.parseInt(w) >= 600) {
                    s |= Font.BOLD;
                }
            } catch (NumberFormatException e) {
                // "normal", "lighter" and the like
            }
        }
        String st = style != null ? style.trim().toLowerCase(Locale.ROOT) : "";
        if (st.equals("italic") || st.startsWith("oblique")) {
            s |= Font.ITALIC;
        }
        return s;
    }

    private static String systemFamily(String family) {
        String f = family != null ? family.trim().toLowerCase(Locale.ROOT) : "";
        switch (f) {
            case "serif":
                return Font.SERIF;
            case "monospace":
                return Font.MONOSPACED;
            case "":
            case "sans-serif":
                return Font.SANS_SERIF;
            default:
                return family.trim();
        }
    }

    // A file is read by Java2D in place; an entry inside an archive is handed over as a stream
    // (Java2D keeps its own copy until the VM ends). Null when the path names neither.
    private static Font load(Path path) throws IOException, FontFormatException {
        if (Files.isRegularFile(path)) {
            if (Files.size(path) > MAX_FONT_BYTES) {
                throw new IOException("font file too large");
            }
            try {
                return Font.createFont(Font.TRUETYPE_FONT, path.toFile());
            } catch (FontFormatException e) {
                return Font.createFont(Font.TYPE1_FONT, path.toFile());
            }
        }
        byte[] bytes = readFromArchive(path);
        if (bytes == null) {
            return null;
        }
        try (InputStream in = new ByteArrayInputStream(bytes)) {
            return Font.createFont(Font.TRUETYPE_FONT, in);
        } catch (FontFormatException e) {
            try (InputStream in = new ByteArrayInputStream(bytes)) {
                return Font.createFont(Font.TYPE1_FONT, in);
            }
        }
    }

    // The bytes of the zip entry that the path names inside an archive (the nearest ancestor
    // that is a file), or null.
    private static byte[] readFromArchive(Path path) throws IOException {
        for (Path archive = path.getParent(); archive != null; archive = archive.getParent()) {
            if (!Files.isRegularFile(archive)) {
                continue;
            }
            String name = archive.relativize(path).toString().replace('\\', '/');
            try (ZipFile zip = new ZipFile(archive.toFile())) {
                ZipEntry entry = zip.getEntry(name);
                if (entry == null || entry.isDirectory()) {
                    return null;
                }
                try (InputStream in = zip.getInputStream(entry)) {
                    byte[] bytes = in.readNBytes((int) MAX_FONT_BYTES + 1);
                    if (bytes.length > MAX_FONT_BYTES) {
                        throw new IOException("font entry too large");
                    }
                    return bytes;
                }
            }
        }
        return null;
    }

    private static native void NativeInit();
}
