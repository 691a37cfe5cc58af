package com.vantri.game.testing;

import android.graphics.Bitmap;
import com.vantri.game.ModuleContext2DJNI;
import java.awt.AlphaComposite;
import java.awt.Color;
import java.awt.Font;
import java.awt.Graphics2D;
import java.awt.RenderingHints;
import java.awt.Shape;
import java.awt.font.FontRenderContext;
import java.awt.font.GlyphVector;
import java.awt.geom.AffineTransform;
import java.awt.geom.Rectangle2D;

/**
 * The limit of the 2D context bench: the Java2D calls the host makes for fillRect and fillText,
 * made here directly on the context's own bitmap.
 * <pre>
 *   Context2DDirect.catchBitmap();   // then the game locks its pixels (getImageData)
 *   Context2DDirect.release();       // true once the bitmap was seen
 *   Context2DDirect.frame(10000, 1000, "Score 1234");
 * </pre>
 */
public final class Context2DDirect {
    private static final FontRenderContext FONT_CONTEXT = new FontRenderContext(null, true, true);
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

    /** The bench's frame, drawn as the host draws it. */
    public static void frame(int rects, int texts, String text) {
        Graphics2D g = sBitmap.image().createGraphics();
        g.setRenderingHint(RenderingHints.KEY_ANTIALIASING, RenderingHints.VALUE_ANTIALIAS_ON);
        g.setRenderingHint(RenderingHints.KEY_TEXT_ANTIALIASING, RenderingHints.VALUE_TEXT_ANTIALIAS_ON);
        g.setRenderingHint(RenderingHints.KEY_STROKE_CONTROL, RenderingHints.VALUE_STROKE_PURE);
        g.setRenderingHint(RenderingHints.KEY_RENDERING, RenderingHints.VALUE_RENDER_QUALITY);
        AffineTransform identity = new AffineTransform();
        AlphaComposite over = AlphaComposite.getInstance(AlphaComposite.SRC_OVER, 1f);
        Color fill = new Color(0x33, 0x77, 0xaa);
        for (int i = 0; i < rects; ++i) {
            Shape r = identity.createTransformedShape(
                    new Rectangle2D.Float((i * 7) % 1270, (i * 13) % 710, 10f, 10f));
            g.setClip(null);
            g.setComposite(over);
            g.setPaint(fill);
            g.fill(r);
        }
        Font font = new Font(Font.SANS_SERIF, Font.PLAIN, 16);
        for (int j = 0; j < texts; ++j) {
            GlyphVector glyphs = font.createGlyphVector(FONT_CONTEXT, text);
            font.getStringBounds(text, FONT_CONTEXT);
            font.getLineMetrics(text, FONT_CONTEXT);
            AffineTransform t = AffineTransform.getTranslateInstance((j * 37) % 1200, 20 + (j * 11) % 700);
            Shape s = identity.createTransformedShape(t.createTransformedShape(glyphs.getOutline()));
            g.setClip(null);
            g.setComposite(over);
            g.setPaint(Color.WHITE);
            g.fill(s);
        }
        g.dispose();
    }
}
