package com.vantri.game.testing;

import android.graphics.Bitmap;
import com.vantri.game.ModuleContext2DJNI;
import java.awt.Color;
import java.awt.Font;
import java.awt.Graphics2D;
import java.awt.RenderingHints;

/**
 * The limit of the 2D context bench: the frame's fillRect and fillText drawn here directly with
 * Java2D on the context's own bitmap.
 * <pre>
 *   Context2DDirect.catchBitmap();   // then the game locks its pixels (getImageData)
 *   Context2DDirect.release();       // true once the bitmap was seen
 *   Context2DDirect.frame(10000, 1000, colours, "Score 1234");   // colours: ARGB words
 * </pre>
 */
public final class Context2DDirect {
    private static final Font FONT = new Font(Font.SANS_SERIF, Font.PLAIN, 16);
    private static volatile Bitmap sBitmap;

    private Context2DDirect() {}

    /** Keeps the next drawing bitmap the host hands out. */
    public static void catchBitmap() {
        ModuleContext2DJNI.setObserver(new ModuleContext2DJNI.Observer() {
            @Override
            public void onCall(String call) {}

            @Override
            public Bitmap bitmap(Bitmap drawing) {
                sBitmap = drawing;
                return drawing;
            }
        });
    }

    /** Stops watching; true when a bitmap was kept. */
    public static boolean release() {
        ModuleContext2DJNI.setObserver(null);
        return sBitmap != null;
    }

    /**
     * The bench's frame as a Java2D program that knows it would draw it: one Graphics2D with the
     * host's rendering hints, the colour and the font set once, the rectangles (on whole pixels)
     * filled without antialiasing, which gives the same pixels, each in the next of the colours
     * (straight-alpha ARGB words, made once), and the texts drawn from the glyph cache with the
     * host's antialiased, fractional metrics; then the one pixel that the frame reads back.
     */
    public static void frame(int rects, int texts, int[] colours, String text) {
        Color[] palette = new Color[colours.length];
        for (int k = 0; k < colours.length; ++k) {
            palette[k] = new Color(colours[k], true);
        }
        Graphics2D g = sBitmap.image().createGraphics();
        g.setRenderingHint(RenderingHints.KEY_ANTIALIASING, RenderingHints.VALUE_ANTIALIAS_OFF);
        g.setRenderingHint(RenderingHints.KEY_TEXT_ANTIALIASING, RenderingHints.VALUE_TEXT_ANTIALIAS_ON);
        g.setRenderingHint(RenderingHints.KEY_FRACTIONALMETRICS, RenderingHints.VALUE_FRACTIONALMETRICS_ON);
        g.setRenderingHint(RenderingHints.KEY_STROKE_CONTROL, RenderingHints.VALUE_STROKE_PURE);
        g.setRenderingHint(RenderingHints.KEY_RENDERING, RenderingHints.VALUE_RENDER_QUALITY);
        for (int i = 0; i < rects; ++i) {
            g.setColor(palette[i % palette.length]);
            g.fillRect((i * 7) % 1270, (i * 13) % 710, 10, 10);
        }
        g.setRenderingHint(RenderingHints.KEY_ANTIALIASING, RenderingHints.VALUE_ANTIALIAS_ON);
        g.setFont(FONT);
        g.setColor(Color.WHITE);
        for (int j = 0; j < texts; ++j) {
            g.drawString(text, (j * 37) % 1200, 20 + (j * 11) % 700);
        }
        g.dispose();
        sBitmap.getPixel(0, 0);
    }
}
