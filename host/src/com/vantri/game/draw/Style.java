package com.vantri.game.draw;

import java.awt.Color;
import java.awt.MultipleGradientPaint;
import java.awt.Paint;
import java.awt.PaintContext;
import java.awt.Rectangle;
import java.awt.RenderingHints;
import java.awt.Shape;
import java.awt.TexturePaint;
import java.awt.LinearGradientPaint;
import java.awt.RadialGradientPaint;
import java.awt.geom.AffineTransform;
import java.awt.geom.NoninvertibleTransformException;
import java.awt.geom.Point2D;
import java.awt.geom.Rectangle2D;
import java.awt.image.BufferedImage;
import java.awt.image.ColorModel;
import java.util.ArrayList;
import java.util.List;

/**
 * A fill or stroke style of the 2D drawing: a colour, a gradient or a pattern, defined in the
 * user space of the moment it is painted with.
 *
 * <pre>
 *   Style red = Style.color(1f, 0f, 0f, 1f);
 *   Style g = Style.linear(0, 0, 100, 0, new float[] {0f, 1f}, new int[] {0xffff0000, 0xff0000ff});
 *   Paint p = g.paint(ctm);           // device-space paint for Java2D with an identity transform
 *   Shape s = g.limit(shape, ctm);    // what a non-repeating pattern leaves of a device shape
 *   Color c = red.solidColor();       // a plain colour (null otherwise), for Java2D's fast paths
 * </pre>
 *
 * Immutable; shared between saved drawing states.
 */
public final class Style {
    /** A style that paints nothing (a degenerate gradient). */
    public static final Style NOTHING = new Style(new Color(0, 0, 0, 0), null, true);

    private final Paint mPaint;       // in user space (a Color needs no transform)
    private final Shape mUserLimit;   // the pattern's area when it does not repeat both ways
    private final boolean mEmpty;

    private Style(Paint paint, Shape userLimit, boolean empty) {
        mPaint = paint;
        mUserLimit = userLimit;
        mEmpty = empty;
    }

    /** Straight-alpha components in 0..1 (out of range or NaN values are clamped). */
    public static Style color(float r, float g, float b, float a) {
        return new Style(new Color(unit(r), unit(g), unit(b), unit(a)), null, false);
    }

    /** The gradient from (x0, y0) to (x1, y1) with stops of straight-alpha ARGB colours. */
    public static Style linear(float x0, float y0, float x1, float y1, float[] offsets, int[] colors) {
        Stops stops = Stops.of(offsets, colors, 0f, 1f);
        if (stops == null || !finite(x0, y0, x1, y1) || (x0 == x1 && y0 == y1)) {
            return NOTHING;
        }
        if (stops.single != null) {
            return new Style(stops.single, null, false);
        }
        return new Style(new LinearGradientPaint(new Point2D.Float(x0, y0), new Point2D.Float(x1, y1),
                stops.fractions, stops.colors, MultipleGradientPaint.CycleMethod.NO_CYCLE), null, false);
    }

    /**
     * The gradient from the circle (x0, y0, r0) to (x1, y1, r1). Java2D draws gradients between
     * a focus and one circle: the first circle's centre becomes the focus and its radius moves
     * the stops outwards, which is exact for circles with one centre.
     */
    public static Style radial(float x0, float y0, float r0, float x1, float y1, float r1, float[] offsets,
                               int[] colors) {
        if (!finite(x0, y0, r0, x1) || !finite(y1, r1, 0f, 0f) || !(r1 > 0f) || r0 < 0f
                || (x0 == x1 && y0 == y1 && r0 == r1)) {
            return NOTHING;
        }
        float start = Math.min(r0 / r1, 1f);
        Stops stops = Stops.of(offsets, colors, start, 1f - start);
        if (stops == null) {
            return NOTHING;
        }
        if (stops.single != null) {
            return new Style(stops.single, null, false);
        }
        return new Style(new RadialGradientPaint(new Point2D.Float(x1, y1), r1, new Point2D.Float(x0, y0),
                stops.fractions, stops.colors, MultipleGradientPaint.CycleMethod.NO_CYCLE), null, false);
    }

    /**
     * A pattern of premultiplied RGBA bytes (rows of width * 4 bytes; a tile only as high as the
     * whole rows the bytes hold) repeated as "repeat-x", "repeat-y", "no-repeat" or both ways.
     */
    public static Style pattern(String repetition, byte[] rgba, float width, float height) {
        if (rgba == null || !(width >= 1f) || !(height >= 1f)) {
            return NOTHING;
        }
        int w = (int) width;
        // No rows the bytes do not hold: the tile costs no more than they do.
        int h = (int) Math.min((long) height, rgba.length / (w * 4L));
        if (h < 1) {
            return NOTHING;
        }
        BufferedImage tile = new BufferedImage(w, h, BufferedImage.TYPE_INT_ARGB_PRE);
        int[] row = new int[w];
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                int i = (y * w + x) * 4;
                row[x] = (rgba[i + 3] & 0xff) << 24 | (rgba[i] & 0xff) << 16 | (rgba[i + 1] & 0xff) << 8
                        | (rgba[i + 2] & 0xff);
            }
            tile.getRaster().setDataElements(0, y, w, 1, row);
        }
        final double far = 1e7;
        Shape limit;
        switch (repetition != null ? repetition : "") {
            case "repeat-x":
                limit = new Rectangle2D.Double(-far, 0, 2 * far, h);
                break;
            case "repeat-y":
                limit = new Rectangle2D.Double(0, -far, w, 2 * far);
                break;
            case "no-repeat":
                limit = new Rectangle2D.Double(0, 0, w, h);
                break;
            default:
                limit = null;
                break;
        }
        return new Style(new TexturePaint(tile, new Rectangle2D.Float(0, 0, w, h)), limit, false);
    }

    /** True for a style that paints nothing at all. */
    public boolean isEmpty() {
        return mEmpty;
    }

    /** The colour of a plain colour style that paints (null for gradients, patterns and NOTHING). */
    public Color solidColor() {
        return !mEmpty && mUserLimit == null && mPaint instanceof Color ? (Color) mPaint : null;
    }

    /** The paint for device-space shapes, with the style's user space under `ctm`. */
    public Paint paint(AffineTransform ctm) {
        if (mPaint instanceof Color || ctm.isIdentity()) {
            return mPaint;
        }
        return new TransformedPaint(mPaint, ctm);
    }

    /** The part of a device-space shape that the style paints (all of it but for patterns). */
    public Shape limit(Shape deviceShape, AffineTransform ctm) {
        if (mUserLimit == null) {
            return deviceShape;
        }
        java.awt.geom.Area area = new java.awt.geom.Area(deviceShape);
        area.intersect(new java.awt.geom.Area(ctm.createTransformedShape(mUserLimit)));
        return area;
    }

    private static float unit(float v) {
        return v >= 0f ? Math.min(v, 1f) : 0f;  // NaN gives 0
    }

    private static boolean finite(float a, float b, float c, float d) {
        return Float.isFinite(a) && Float.isFinite(b) && Float.isFinite(c) && Float.isFinite(d);
    }

    // A paint of user space drawn under a transform: Java2D hands device shapes with an
    // identity transform, so the style's transform is put in front of the one it passes.
    private static final class TransformedPaint implements Paint {
        private final Paint mInner;
        private final AffineTransform mTransform;

        TransformedPaint(Paint inner, AffineTransform transform) {
            mInner = inner;
            mTransform = new AffineTransform(transform);
        }

        @Override
        public PaintContext createContext(ColorModel cm, Rectangle deviceBounds, Rectangle2D userBounds,
                                          AffineTransform xform, RenderingHints hints) {
            AffineTransform t = new AffineTransform(xform);
            t.concatenate(mTransform);
            Rectangle2D bounds = userBounds;
            try {
                bounds = mTransform.createInverse().createTransformedShape(userBounds).getBounds2D();
            } catch (NoninvertibleTransformException e) {
                // the shape is flat: any bounds do
            }
            return mInner.createContext(cm, deviceBounds, bounds, t, hints);
        }

        @Override
        public int getTransparency() {
            return mInner.getTransparency();
        }
    }

    // Gradient stops as Java2D takes them: offsets clamped to 0..1 and mapped onto
    // start + offset * span, in offset order (equal offsets in call order), strictly increasing.
    private static final class Stops {
        float[] fractions;
        Color[] colors;
        Color single;  // exactly one stop: the whole area takes its colour

        static Stops of(float[] offsets, int[] argb, float start, float span) {
            if (offsets == null || argb == null) {
                return null;
            }
            int n = Math.min(offsets.length, argb.length);
            List<float[]> list = new ArrayList<>();
            for (int i = 0; i < n; ++i) {
                if (Float.isNaN(offsets[i])) {
                    continue;
                }
                float o = Math.max(0f, Math.min(1f, offsets[i]));
                list.add(new float[] {start + o * span, i});
            }
            if (list.isEmpty()) {
                return null;
            }
            list.sort((a, b) -> a[0] != b[0] ? Float.compare(a[0], b[0]) : Float.compare(a[1], b[1]));
            Stops s = new Stops();
            if (list.size() == 1) {
                s.single = new Color(argb[(int) list.get(0)[1]], true);
                return s;
            }
            List<Float> fractions = new ArrayList<>();
            List<Color> colors = new ArrayList<>();
            for (float[] stop : list) {
                float f = Math.min(1f, stop[0]);
                Color c = new Color(argb[(int) stop[1]], true);
                int last = fractions.size() - 1;
                if (last >= 0 && f <= fractions.get(last)) {
                    if (fractions.get(last) >= 1f) {
                        colors.set(last, c);  // no room after 1: the later stop wins
                        continue;
                    }
                    f = Math.nextUp(fractions.get(last));
                }
                fractions.add(f);
                colors.add(c);
            }
            if (fractions.size() == 1) {
                s.single = colors.get(0);
                return s;
            }
            s.fractions = new float[fractions.size()];
            for (int i = 0; i < s.fractions.length; ++i) {
                s.fractions[i] = fractions.get(i);
            }
            s.colors = colors.toArray(new Color[0]);
            return s;
        }
    }
}
