package com.vantri.game;

import android.graphics.Bitmap;
import com.vantri.game.draw.BlendComposite;
import com.vantri.game.draw.CanvasPath;
import com.vantri.game.draw.DrawState;
import com.vantri.game.draw.Style;
import java.awt.AlphaComposite;
import java.awt.BasicStroke;
import java.awt.Color;
import java.awt.Composite;
import java.awt.Font;
import java.awt.Graphics2D;
import java.awt.Paint;
import java.awt.RenderingHints;
import java.awt.Shape;
import java.awt.font.FontRenderContext;
import java.awt.font.GlyphVector;
import java.awt.font.LineMetrics;
import java.awt.geom.AffineTransform;
import java.awt.geom.Area;
import java.awt.geom.NoninvertibleTransformException;
import java.awt.geom.Path2D;
import java.awt.geom.Rectangle2D;
import java.awt.image.BufferedImage;
import java.util.ArrayDeque;
import java.util.Arrays;
import java.util.HashMap;
import java.util.function.Consumer;

/**
 * The host's 2D context: draws what the library's 2D context asks for with headless Java2D on
 * an android.graphics.Bitmap, whose pixels the library reads and writes directly (NDK bitmap
 * interface).
 *
 * <pre>
 *   ModuleContext2DJNI ctx = new ModuleContext2DJNI(fonts);   // made by the library
 *   ctx._recreateBuffer(320f, 200f, 3);                       // a clear 320x200 bitmap
 *   ctx._setFillStyle(1f, 0f, 0f, 1f);  ctx._fillRect(10f, 10f, 50f, 20f);
 *   Bitmap b = ctx._getBitmap();
 * </pre>
 *
 * Paths are kept in device space (each point under the transform of its call); styles are
 * drawn in the user space of the moment they paint. The composite operations "source-in",
 * "source-out", "destination-in" and "destination-atop" act on the whole clip area, as the 2D
 * context defines, through a layer; "screen", "overlay", "darken" and "lighten" blend through
 * BlendComposite. Shadows are drawn at their offset without blur. Values the 2D context would
 * ignore (non-finite numbers, line widths of 0 or less, negative dash entries) leave the
 * setting as it was. A size that cannot be made (too large, or no memory) throws from
 * _recreateBuffer and leaves the old bitmap. The underscore methods are called by the library
 * on the game's script thread only; an Observer (tests) sees each of them.
 */
public class ModuleContext2DJNI {
    static {
        NativeInit();
    }

    /** Watches the host calls (tests). */
    public interface Observer {
        /** Each host call as "name(arg,...)", before it acts. */
        void onCall(String call);

        /** A failure the named call throws at once, after onCall (null: none). */
        default RuntimeException failure(String method) {
            return null;
        }

        /** What _getBitmap hands over in place of the drawing bitmap. */
        default Bitmap bitmap(Bitmap drawing) {
            return drawing;
        }

        /** What _recreateTmpBitmap hands over in place of the bitmap it made. */
        default Bitmap tmpBitmap(Bitmap made) {
            return made;
        }
    }

    private static volatile Observer sObserver;

    /** Installs the observer of every context (null: none). */
    public static void setObserver(Observer observer) {
        sObserver = observer;
    }

    private static final FontRenderContext FONT_CONTEXT = new FontRenderContext(null, true, true);
    private static final AffineTransform IDENTITY = new AffineTransform();

    private final ModuleRuntimeFontJNI mFonts;
    private Bitmap mBitmap;          // null while there is no buffer
    private Graphics2D mGraphics;    // over mBitmap, identity transform
    private Shape mGraphicsClip;     // the clip mGraphics holds (null: none)
    private Graphics2D mAliased;     // over mBitmap too, not antialiased, never clipped: whole-pixel rectangles
    private DrawState mState = new DrawState(DrawState.BASELINE_ALPHABETIC);
    private final ArrayDeque<DrawState> mSaved = new ArrayDeque<>();
    private final CanvasPath mPath = new CanvasPath();
    private Bitmap mTmpBitmap;       // the source of the next _drawImageTmpBitmap
    private static final int KEPT_SHAPES = 256;
    private static final int KEPT_COLORS = 64;  // a power of two
    private final float[][] mColorKeys = new float[KEPT_COLORS][];  // see colorStyle
    private final Style[] mColorStyles = new Style[KEPT_COLORS];
    private final HashMap<String, TextShape> mShapes = new HashMap<>();  // see shapeOf

    public ModuleContext2DJNI(ModuleRuntimeFontJNI fonts) {
        mFonts = fonts;
    }

    // Buffer and bitmaps.

    void _recreateBuffer(float width, float height, int textBaseline) {
        if (sObserver != null) {
            record("_recreateBuffer", width, height, textBaseline);
        }
        if (!(width >= 0f) || !(height >= 0f) || Float.isInfinite(width) || Float.isInfinite(height)) {
            throw new IllegalArgumentException("bad buffer size " + width + "x" + height);
        }
        int w = (int) width;
        int h = (int) height;
        Bitmap next = w >= 1 && h >= 1 ? Bitmap.createBitmap(w, h, Bitmap.Config.ARGB_8888) : null;
        if (mGraphics != null) {
            mGraphics.dispose();
            mAliased.dispose();
        }
        mBitmap = next;
        mGraphics = next != null ? prepare(next.image().createGraphics()) : null;
        mGraphicsClip = null;
        mAliased = next != null ? prepare(next.image().createGraphics()) : null;
        if (mAliased != null) {
            mAliased.setRenderingHint(RenderingHints.KEY_ANTIALIASING, RenderingHints.VALUE_ANTIALIAS_OFF);
        }
        mState = new DrawState(textBaseline >= 0 && textBaseline <= 3 ? textBaseline : DrawState.BASELINE_ALPHABETIC);
        mSaved.clear();
        mPath.reset();
    }

    Bitmap _getBitmap() {
        if (sObserver != null) {
            record("_getBitmap");
        }
        Observer o = sObserver;
        return o != null ? o.bitmap(mBitmap) : mBitmap;
    }

    Bitmap _recreateTmpBitmap(int width, int height) {
        if (sObserver != null) {
            record("_recreateTmpBitmap", width, height);
        }
        mTmpBitmap = width >= 1 && height >= 1 ? Bitmap.createBitmap(width, height, Bitmap.Config.ARGB_8888) : null;
        Observer o = sObserver;
        if (o != null) {
            mTmpBitmap = o.tmpBitmap(mTmpBitmap);
        }
        return mTmpBitmap;
    }

    void _drawImageTmpBitmap(float sx, float sy, float sw, float sh, float dx, float dy, float dw, float dh) {
        if (sObserver != null) {
            record("_drawImageTmpBitmap", sx, sy, sw, sh, dx, dy, dw, dh);
        }
        Bitmap source = mTmpBitmap;
        mTmpBitmap = null;
        if (source != null) {
            drawImageRect(source.image(), sx, sy, sw, sh, dx, dy, dw, dh);
        }
    }

    void _drawImage(ModuleContext2DJNI source, float sx, float sy, float sw, float sh, float dx, float dy, float dw,
                    float dh) {
        if (sObserver != null) {
            record("_drawImage", source, sx, sy, sw, sh, dx, dy, dw, dh);
        }
        Bitmap bitmap = source != null ? source.mBitmap : null;
        if (bitmap == null) {
            return;
        }
        BufferedImage image = bitmap.image();
        if (source == this) {  // read from a copy while drawing into the same pixels
            BufferedImage copy = new BufferedImage(image.getWidth(), image.getHeight(), BufferedImage.TYPE_INT_ARGB_PRE);
            copy.getRaster().setRect(image.getRaster());
            image = copy;
        }
        drawImageRect(image, sx, sy, sw, sh, dx, dy, dw, dh);
    }

    // Rectangles, paths and clipping.

    void _fillRect(float x, float y, float w, float h) {
        if (sObserver != null) {
            record("_fillRect", x, y, w, h);
        }
        Shape r = rect(x, y, w, h);
        if (r != null && !fillWholePixels(r, mState.fill.solidColor(), AlphaComposite.SRC_OVER)) {
            paint(r, mState.fill);
        }
    }

    void _clearRect(float x, float y, float w, float h) {
        if (sObserver != null) {
            record("_clearRect", x, y, w, h);
        }
        Shape r = rect(x, y, w, h);
        if (r == null || mGraphics == null || fillWholePixels(r, Color.BLACK, AlphaComposite.CLEAR)) {
            return;
        }
        clipTo(mState.clip);
        mGraphics.setComposite(AlphaComposite.Clear);
        mGraphics.fill(r);
    }

    void _rect(float x, float y, float w, float h) {
        if (sObserver != null) {
            record("_rect", x, y, w, h);
        }
        mPath.rect(mState.transform, x, y, w, h);
    }

    void _beginPath() {
        if (sObserver != null) {
            record("_beginPath");
        }
        mPath.reset();
    }

    void _closePath() {
        if (sObserver != null) {
            record("_closePath");
        }
        mPath.close();
    }

    void _moveTo(float x, float y) {
        if (sObserver != null) {
            record("_moveTo", x, y);
        }
        mPath.moveTo(mState.transform, x, y);
    }

    void _lineTo(float x, float y) {
        if (sObserver != null) {
            record("_lineTo", x, y);
        }
        mPath.lineTo(mState.transform, x, y);
    }

    void _quadraticCurveTo(float cpx, float cpy, float x, float y) {
        if (sObserver != null) {
            record("_quadraticCurveTo", cpx, cpy, x, y);
        }
        mPath.quadTo(mState.transform, cpx, cpy, x, y);
    }

    void _bezierCurveTo(float cp1x, float cp1y, float cp2x, float cp2y, float x, float y) {
        if (sObserver != null) {
            record("_bezierCurveTo", cp1x, cp1y, cp2x, cp2y, x, y);
        }
        mPath.bezierTo(mState.transform, cp1x, cp1y, cp2x, cp2y, x, y);
    }

    void _arc(float x, float y, float radius, float startAngle, float endAngle, boolean anticlockwise) {
        if (sObserver != null) {
            record("_arc", x, y, radius, startAngle, endAngle, anticlockwise);
        }
        mPath.arc(mState.transform, x, y, radius, startAngle, endAngle, anticlockwise);
    }

    void _arcTo(float x1, float y1, float x2, float y2, float radius) {
        if (sObserver != null) {
            record("_arcTo", x1, y1, x2, y2, radius);
        }
        mPath.arcTo(mState.transform, x1, y1, x2, y2, radius);
    }

    void _ellipse(float x, float y, float radiusX, float radiusY, float rotation, float startAngle, float endAngle,
                  boolean anticlockwise) {
        if (sObserver != null) {
            record("_ellipse", x, y, radiusX, radiusY, rotation, startAngle, endAngle, anticlockwise);
        }
        mPath.ellipse(mState.transform, x, y, radiusX, radiusY, rotation, startAngle, endAngle, anticlockwise);
    }

    void _fill() {
        if (sObserver != null) {
            record("_fill");
        }
        paint(mPath.shape(Path2D.WIND_NON_ZERO), mState.fill);
    }

    void _stroke() {
        if (sObserver != null) {
            record("_stroke");
        }
        Shape stroked = stroked(mPath.shape(Path2D.WIND_NON_ZERO), null);
        if (stroked != null) {
            paint(stroked, mState.stroke);
        }
    }

    void _clip(String fillRule) {
        if (sObserver != null) {
            record("_clip", fillRule);
        }
        Area area = new Area(mPath.shape("evenodd".equals(fillRule) ? Path2D.WIND_EVEN_ODD : Path2D.WIND_NON_ZERO));
        if (mState.clip != null) {
            area.intersect(new Area(mState.clip));
        }
        mState.clip = area;
    }

    // State and transform.

    void _saveContext() {
        if (sObserver != null) {
            record("_saveContext");
        }
        mSaved.push(mState.copy());
    }

    void _restoreContext() {
        if (sObserver != null) {
            record("_restoreContext");
        }
        if (!mSaved.isEmpty()) {
            mState = mSaved.pop();
        }
    }

    void _translate(float x, float y) {
        if (sObserver != null) {
            record("_translate", x, y);
        }
        if (Float.isFinite(x) && Float.isFinite(y)) {
            mState.transform.translate(x, y);
        }
    }

    void _scale(float x, float y) {
        if (sObserver != null) {
            record("_scale", x, y);
        }
        if (Float.isFinite(x) && Float.isFinite(y)) {
            mState.transform.scale(x, y);
        }
    }

    void _rotate(float angle) {
        if (sObserver != null) {
            record("_rotate", angle);
        }
        if (Float.isFinite(angle)) {
            mState.transform.rotate(angle);
        }
    }

    void _transform(float a, float b, float c, float d, float e, float f) {
        if (sObserver != null) {
            record("_transform", a, b, c, d, e, f);
        }
        if (finite(a, b, c, d, e, f)) {
            mState.transform.concatenate(new AffineTransform(a, b, c, d, e, f));
        }
    }

    void _setTransform(float a, float b, float c, float d, float e, float f) {
        if (sObserver != null) {
            record("_setTransform", a, b, c, d, e, f);
        }
        if (finite(a, b, c, d, e, f)) {
            mState.transform = new AffineTransform(a, b, c, d, e, f);
        }
    }

    void _resetTransform() {
        if (sObserver != null) {
            record("_resetTransform");
        }
        mState.transform = new AffineTransform();
    }

    // Text.

    void _fillText(String text, float x, float y, float maxWidth, boolean hasMaxWidth) {
        if (sObserver != null) {
            record("_fillText", text, x, y, maxWidth, hasMaxWidth);
        }
        TextRun run = textRun(text, x, y, maxWidth, hasMaxWidth);
        if (run != null && !fillGlyphs(run, mState.fill)) {
            paint(mState.transform.createTransformedShape(run.outline()), mState.fill);
        }
    }

    void _strokeText(String text, float x, float y, float maxWidth, boolean hasMaxWidth) {
        if (sObserver != null) {
            record("_strokeText", text, x, y, maxWidth, hasMaxWidth);
        }
        TextRun run = textRun(text, x, y, maxWidth, hasMaxWidth);
        Shape stroked = run != null ? stroked(null, run.outline()) : null;
        if (stroked != null) {
            paint(stroked, mState.stroke);
        }
    }

    float _measureText(String text) {
        if (sObserver != null) {
            record("_measureText", text);
        }
        if (text == null || text.isEmpty()) {
            return 0f;
        }
        return (float) shapeOf(font(), text).width;
    }

    void _updateFont(String family, float size, boolean bold, boolean italic, boolean oblique, boolean smallCaps) {
        if (sObserver != null) {
            record("_updateFont", family, size, bold, italic, oblique, smallCaps);
        }
        if (!(size > 0f) || Float.isInfinite(size)) {
            return;
        }
        String f = family != null ? family.trim() : "sans-serif";
        if (f.length() >= 2 && f.startsWith("\"") && f.endsWith("\"")) {
            f = f.substring(1, f.length() - 1);
        }
        String style = italic ? "italic" : oblique ? "oblique" : "normal";
        String weight = bold ? "bold" : "normal";
        mState.font = mFonts != null ? mFonts.font(style, weight, size, f)
                : new Font(f, (bold ? Font.BOLD : 0) | (italic || oblique ? Font.ITALIC : 0), 1).deriveFont(size);
    }

    void _setTextAlign(int align) {
        if (sObserver != null) {
            record("_setTextAlign", align);
        }
        if (align >= DrawState.ALIGN_LEFT && align <= DrawState.ALIGN_RIGHT) {
            mState.textAlign = align;
        }
    }

    void _setTextBaseline(int baseline) {
        if (sObserver != null) {
            record("_setTextBaseline", baseline);
        }
        if (baseline >= DrawState.BASELINE_TOP && baseline <= DrawState.BASELINE_ALPHABETIC) {
            mState.textBaseline = baseline;
        }
    }

    // Styles.

    void _setFillStyle(float r, float g, float b, float a) {
        if (sObserver != null) {
            record("_setFillStyle", r, g, b, a);
        }
        mState.fill = colorStyle(r, g, b, a);
    }

    void _setStrokeStyle(float r, float g, float b, float a) {
        if (sObserver != null) {
            record("_setStrokeStyle", r, g, b, a);
        }
        mState.stroke = colorStyle(r, g, b, a);
    }

    void _applyStyleLinear(boolean isFill, float x0, float y0, float x1, float y1, float[] offsets, int[] colors) {
        if (sObserver != null) {
            record("_applyStyleLinear", isFill, x0, y0, x1, y1, offsets, colors);
        }
        setStyle(isFill, Style.linear(x0, y0, x1, y1, offsets, colors));
    }

    void _applyStyleRadial(boolean isFill, float x0, float y0, float r0, float x1, float y1, float r1, float[] offsets,
                           int[] colors) {
        if (sObserver != null) {
            record("_applyStyleRadial", isFill, x0, y0, r0, x1, y1, r1, offsets, colors);
        }
        setStyle(isFill, Style.radial(x0, y0, r0, x1, y1, r1, offsets, colors));
    }

    void _applyStylePattern(boolean isFill, String repetition, byte[] rgba, float width, float height) {
        if (sObserver != null) {
            record("_applyStylePattern", isFill, repetition, rgba, width, height);
        }
        setStyle(isFill, Style.pattern(repetition, rgba, width, height));
    }

    void _setShadowColor(float r, float g, float b, float a) {
        if (sObserver != null) {
            record("_setShadowColor", r, g, b, a);
        }
        mState.shadowColor = new Color(unit(r), unit(g), unit(b), unit(a));
    }

    void _setShadowBlur(float blur) {
        if (sObserver != null) {
            record("_setShadowBlur", blur);
        }
        if (blur >= 0f && !Float.isInfinite(blur)) {
            mState.shadowBlur = blur;
        }
    }

    void _setShadowOffsetX(float x) {
        if (sObserver != null) {
            record("_setShadowOffsetX", x);
        }
        if (Float.isFinite(x)) {
            mState.shadowOffsetX = x;
        }
    }

    void _setShadowOffsetY(float y) {
        if (sObserver != null) {
            record("_setShadowOffsetY", y);
        }
        if (Float.isFinite(y)) {
            mState.shadowOffsetY = y;
        }
    }

    void _setGlobalAlpha(float alpha) {
        if (sObserver != null) {
            record("_setGlobalAlpha", alpha);
        }
        if (alpha >= 0f && alpha <= 1f) {
            mState.globalAlpha = alpha;
        }
    }

    void _setGlobalCompositeOperation(String name) {
        if (sObserver != null) {
            record("_setGlobalCompositeOperation", name);
        }
        if (name != null && (ruleOf(name) >= 0 || BlendComposite.of(name, 1f) != null)) {
            mState.composite = name;
        }
    }

    // Lines.

    void _setLineWidth(float width) {
        if (sObserver != null) {
            record("_setLineWidth", width);
        }
        if (width > 0f && !Float.isInfinite(width)) {
            mState.lineWidth = width;
        }
    }

    void _setLineCap(String cap) {
        if (sObserver != null) {
            record("_setLineCap", cap);
        }
        switch (cap != null ? cap : "") {
            case "butt": mState.lineCap = BasicStroke.CAP_BUTT; break;
            case "round": mState.lineCap = BasicStroke.CAP_ROUND; break;
            case "square": mState.lineCap = BasicStroke.CAP_SQUARE; break;
            default: break;
        }
    }

    void _setLineJoin(String join) {
        if (sObserver != null) {
            record("_setLineJoin", join);
        }
        switch (join != null ? join : "") {
            case "bevel": mState.lineJoin = BasicStroke.JOIN_BEVEL; break;
            case "round": mState.lineJoin = BasicStroke.JOIN_ROUND; break;
            case "miter": mState.lineJoin = BasicStroke.JOIN_MITER; break;
            default: break;
        }
    }

    void _setMiterLimit(float limit) {
        if (sObserver != null) {
            record("_setMiterLimit", limit);
        }
        if (limit > 0f && !Float.isInfinite(limit)) {
            mState.miterLimit = limit;
        }
    }

    void _setLineDash(float[] segments) {
        if (sObserver != null) {
            record("_setLineDash", segments);
        }
        if (segments == null || segments.length == 0) {
            mState.lineDash = null;
            return;
        }
        for (float s : segments) {
            if (!(s >= 0f) || Float.isInfinite(s)) {
                return;  // the whole list is refused
            }
        }
        float[] dash = segments.length % 2 == 0 ? segments.clone() : Arrays.copyOf(segments, segments.length * 2);
        if (segments.length % 2 != 0) {
            System.arraycopy(segments, 0, dash, segments.length, segments.length);
        }
        mState.lineDash = dash;
    }

    float[] _getLineDash() {
        if (sObserver != null) {
            record("_getLineDash");
        }
        return mState.lineDash != null ? mState.lineDash.clone() : null;
    }

    void _setLineDashOffset(float offset) {
        if (sObserver != null) {
            record("_setLineDashOffset", offset);
        }
        if (Float.isFinite(offset)) {
            mState.lineDashOffset = offset;
        }
    }

    // Drawing.

    private static Graphics2D prepare(Graphics2D g) {
        g.setRenderingHint(RenderingHints.KEY_ANTIALIASING, RenderingHints.VALUE_ANTIALIAS_ON);
        g.setRenderingHint(RenderingHints.KEY_TEXT_ANTIALIASING, RenderingHints.VALUE_TEXT_ANTIALIAS_ON);
        g.setRenderingHint(RenderingHints.KEY_STROKE_CONTROL, RenderingHints.VALUE_STROKE_PURE);
        g.setRenderingHint(RenderingHints.KEY_RENDERING, RenderingHints.VALUE_RENDER_QUALITY);
        g.setRenderingHint(RenderingHints.KEY_INTERPOLATION, RenderingHints.VALUE_INTERPOLATION_BILINEAR);
        return g;
    }

    // The device rectangle of a user rectangle (negative sizes count from the other corner), or
    // null for non-finite values.
    private Shape rect(float x, float y, float w, float h) {
        if (!finite(x, y, w, h, 0f, 0f)) {
            return null;
        }
        double rx = w < 0 ? x + w : x;
        double ry = h < 0 ? y + h : y;
        AffineTransform t = mState.transform;
        if (t.getShearX() == 0 && t.getShearY() == 0) {
            // Scaled and moved only: still a rectangle, which Java2D fills without a general path.
            double x0 = t.getScaleX() * rx + t.getTranslateX();
            double x1 = t.getScaleX() * (rx + Math.abs(w)) + t.getTranslateX();
            double y0 = t.getScaleY() * ry + t.getTranslateY();
            double y1 = t.getScaleY() * (ry + Math.abs(h)) + t.getTranslateY();
            if (Double.isFinite(x0) && Double.isFinite(x1) && Double.isFinite(y0) && Double.isFinite(y1)) {
                return new Rectangle2D.Double(Math.min(x0, x1), Math.min(y0, y1), Math.abs(x1 - x0), Math.abs(y1 - y0));
            }
        }
        return t.createTransformedShape(new Rectangle2D.Double(rx, ry, Math.abs(w), Math.abs(h)));
    }

    // Fills a device rectangle that lies on whole pixels with a colour under the Porter-Duff
    // `rule` and the global alpha, without antialiasing: every pixel it touches is covered
    // whole, so the pixels are those of the antialiased fill, at a fraction of the cost. False
    // (nothing drawn) when the fill needs the general path: a clip, a shadow, a blend or an
    // operation on the whole clip area, not a colour, or edges between pixels.
    private boolean fillWholePixels(Shape device, Color color, int rule) {
        DrawState s = mState;
        if (mAliased == null || color == null || s.clip != null || s.hasShadow() || !(device instanceof Rectangle2D)) {
            return false;
        }
        int composite = rule == AlphaComposite.CLEAR ? rule : ruleOf(s.composite);
        if (composite < 0 || unbounded(composite)) {
            return false;
        }
        Rectangle2D r = (Rectangle2D) device;
        final double most = 1 << 30;
        double x = r.getX();
        double y = r.getY();
        double w = r.getWidth();
        double h = r.getHeight();
        if (x != Math.rint(x) || y != Math.rint(y) || w != Math.rint(w) || h != Math.rint(h)
                || Math.abs(x) > most || Math.abs(y) > most || w > most || h > most) {
            return false;
        }
        mAliased.setComposite(composite == AlphaComposite.CLEAR ? AlphaComposite.Clear
                : AlphaComposite.getInstance(composite, s.globalAlpha));
        mAliased.setColor(color);
        mAliased.fillRect((int) x, (int) y, (int) w, (int) h);
        return true;
    }

    // Draws a text in a colour from the font's glyph images (Java2D's glyph cache) rather than
    // by filling its outline; false (nothing drawn) when it needs the general path: not a
    // colour, a shadow, a blend, or a transform that cannot be inverted.
    private boolean fillGlyphs(TextRun run, Style style) {
        DrawState s = mState;
        Color color = style.solidColor();
        if (mGraphics == null || color == null || s.hasShadow() || ruleOf(s.composite) < 0) {
            return false;
        }
        AffineTransform device = new AffineTransform(s.transform);
        device.concatenate(run.placement);
        double det = device.getDeterminant();
        if (det == 0 || !Double.isFinite(det)) {
            return false;
        }
        if ((device.getType() & ~AffineTransform.TYPE_TRANSLATION) == 0) {
            // Moved only: drawn at the offset, the Graphics2D keeping its identity transform (and
            // with it the font state Java2D validated for the last text).
            float x = (float) device.getTranslateX();
            float y = (float) device.getTranslateY();
            render(g -> {
                g.setColor(color);
                g.drawGlyphVector(run.glyphs, x, y);
            });
            return true;
        }
        render(g -> {
            g.setColor(color);
            g.setTransform(device);
            g.drawGlyphVector(run.glyphs, 0f, 0f);
            g.setTransform(IDENTITY);
        });
        return true;
    }

    // The stroke outline in device space of a device shape or of a user shape; null when the
    // transform cannot be inverted.
    private Shape stroked(Shape device, Shape user) {
        AffineTransform t = mState.transform;
        if (user == null) {
            try {
                user = t.createInverse().createTransformedShape(device);
            } catch (NoninvertibleTransformException e) {
                return null;
            }
        }
        return t.createTransformedShape(mState.stroke().createStrokedShape(user));
    }

    private void paint(Shape device, Style style) {
        if (mGraphics == null || style.isEmpty()) {
            return;
        }
        DrawState s = mState;
        Shape target = style.limit(device, s.transform);
        Paint paint = style.paint(s.transform);
        render(g -> {
            if (s.hasShadow()) {
                g.setPaint(s.shadowColor);
                g.fill(AffineTransform.getTranslateInstance(s.shadowOffsetX, s.shadowOffsetY)
                        .createTransformedShape(target));
            }
            g.setPaint(paint);
            g.fill(target);
        });
    }

    private void drawImageRect(BufferedImage image, float sx, float sy, float sw, float sh, float dx, float dy,
                               float dw, float dh) {
        if (mGraphics == null || !finite(sx, sy, sw, sh, dx, dy) || !finite(dw, dh, 0f, 0f, 0f, 0f)) {
            return;
        }
        double x = sw < 0 ? sx + sw : sx;
        double y = sh < 0 ? sy + sh : sy;
        double w = Math.abs(sw);
        double h = Math.abs(sh);
        double tx = dw < 0 ? dx + dw : dx;
        double ty = dh < 0 ? dy + dh : dy;
        double tw = Math.abs(dw);
        double th = Math.abs(dh);
        if (w == 0 || h == 0 || tw == 0 || th == 0) {
            return;
        }
        // The source rectangle within the image, the destination shrunk alike.
        double x0 = Math.max(x, 0);
        double y0 = Math.max(y, 0);
        double x1 = Math.min(x + w, image.getWidth());
        double y1 = Math.min(y + h, image.getHeight());
        if (x1 <= x0 || y1 <= y0) {
            return;
        }
        double kx = tw / w;
        double ky = th / h;
        double ox = tx + (x0 - x) * kx;
        double oy = ty + (y0 - y) * ky;
        // Only the source rectangle's pixels are sampled: its whole-pixel bounds as an image of
        // their own, whose edges the filtering repeats.
        int ix0 = (int) Math.floor(x0);
        int iy0 = (int) Math.floor(y0);
        int ix1 = (int) Math.ceil(x1);
        int iy1 = (int) Math.ceil(y1);
        BufferedImage source = image.getSubimage(ix0, iy0, ix1 - ix0, iy1 - iy0);
        AffineTransform t = new AffineTransform(mState.transform);
        t.translate(ox, oy);
        t.scale(kx, ky);
        t.translate(ix0 - x0, iy0 - y0);
        Shape area = mState.transform.createTransformedShape(
                new Rectangle2D.Double(ox, oy, (x1 - x0) * kx, (y1 - y0) * ky));
        Shape clip = mState.clip;
        render(g -> {
            g.clip(area);
            g.drawImage(source, t, null);
            g.setClip(clip);
        });
    }

    // Runs the painter with the clip and the composite of the state: directly on the bitmap,
    // or through a layer for the operations that act on the whole clip area. The painter leaves
    // the clip and the (identity) transform of its Graphics2D as it found them.
    private void render(Consumer<Graphics2D> painter) {
        DrawState s = mState;
        int rule = ruleOf(s.composite);
        if (!unbounded(rule)) {
            Composite c = rule >= 0 ? AlphaComposite.getInstance(rule, s.globalAlpha)
                    : BlendComposite.of(s.composite, s.globalAlpha);
            clipTo(s.clip);
            mGraphics.setComposite(c);
            painter.accept(mGraphics);
            return;
        }
        BufferedImage image = mBitmap.image();
        BufferedImage layer = new BufferedImage(image.getWidth(), image.getHeight(), BufferedImage.TYPE_INT_ARGB_PRE);
        Graphics2D lg = prepare(layer.createGraphics());
        lg.setClip(s.clip);
        lg.setComposite(AlphaComposite.getInstance(AlphaComposite.SRC_OVER, s.globalAlpha));
        painter.accept(lg);
        lg.dispose();
        clipTo(s.clip);
        mGraphics.setComposite(AlphaComposite.getInstance(rule));
        mGraphics.drawImage(layer, 0, 0, null);
    }

    // Java2D validates its pipeline again on every clip change: the clip is set only when it
    // differs from the one mGraphics holds (clips are replaced, never changed).
    private void clipTo(Shape clip) {
        if (clip != mGraphicsClip) {
            mGraphics.setClip(clip);
            mGraphicsClip = clip;
        }
    }

    // The operations that act on the whole clip area (drawn through a layer).
    private static boolean unbounded(int rule) {
        return rule == AlphaComposite.SRC_IN || rule == AlphaComposite.SRC_OUT || rule == AlphaComposite.DST_IN
                || rule == AlphaComposite.DST_ATOP;
    }

    private static int ruleOf(String name) {
        switch (name) {
            case "source-over": return AlphaComposite.SRC_OVER;
            case "source-in": return AlphaComposite.SRC_IN;
            case "source-out": return AlphaComposite.SRC_OUT;
            case "source-atop": return AlphaComposite.SRC_ATOP;
            case "destination-over": return AlphaComposite.DST_OVER;
            case "destination-in": return AlphaComposite.DST_IN;
            case "destination-out": return AlphaComposite.DST_OUT;
            case "destination-atop": return AlphaComposite.DST_ATOP;
            case "xor": return AlphaComposite.XOR;
            default: return -1;
        }
    }

    // The style of a plain colour, one object for each colour of the last ones set (styles are
    // immutable): a game sets the same few colours again and again.
    private Style colorStyle(float r, float g, float b, float a) {
        int key = Float.floatToRawIntBits(r) * 31 + Float.floatToRawIntBits(g);
        key = (key * 31 + Float.floatToRawIntBits(b)) * 31 + Float.floatToRawIntBits(a);
        int slot = (key ^ (key >>> 16)) & (KEPT_COLORS - 1);
        float[] c = mColorKeys[slot];
        if (c != null && c[0] == r && c[1] == g && c[2] == b && c[3] == a) {
            return mColorStyles[slot];
        }
        Style style = Style.color(r, g, b, a);
        if (Float.isFinite(r) && Float.isFinite(g) && Float.isFinite(b) && Float.isFinite(a)) {
            mColorKeys[slot] = new float[] {r, g, b, a};
            mColorStyles[slot] = style;
        }
        return style;
    }

    private void setStyle(boolean isFill, Style style) {
        if (isFill) {
            mState.fill = style;
        } else {
            mState.stroke = style;
        }
    }

    private Font font() {
        if (mState.font == null) {
            mState.font = mFonts != null ? mFonts.font("normal", "normal", 10f, "sans-serif")
                    : new Font(Font.SANS_SERIF, Font.PLAIN, 10);
        }
        return mState.font;
    }

    // A text's glyphs and where they go in user space (placed by the alignment and baseline).
    private static final class TextRun {
        final GlyphVector glyphs;
        final AffineTransform placement;

        TextRun(GlyphVector glyphs, AffineTransform placement) {
            this.glyphs = glyphs;
            this.placement = placement;
        }

        // The outline in user space.
        Shape outline() {
            return placement.createTransformedShape(glyphs.getOutline());
        }
    }

    // The glyphs of a text placed by the alignment and baseline and narrowed to maxWidth; null
    // when nothing is to be drawn.
    private TextRun textRun(String text, float x, float y, float maxWidth, boolean hasMaxWidth) {
        if (text == null || text.isEmpty() || !Float.isFinite(x) || !Float.isFinite(y)) {
            return null;
        }
        if (hasMaxWidth && !(maxWidth > 0f)) {
            return null;
        }
        TextShape shape = shapeOf(font(), text);
        double width = shape.width;
        double dx = mState.textAlign == DrawState.ALIGN_CENTER ? -width / 2
                : mState.textAlign == DrawState.ALIGN_RIGHT ? -width : 0;
        double dy;
        switch (mState.textBaseline) {
            case DrawState.BASELINE_TOP: dy = shape.ascent; break;
            case DrawState.BASELINE_MIDDLE: dy = (shape.ascent - shape.descent) / 2; break;
            case DrawState.BASELINE_BOTTOM: dy = -shape.descent; break;
            default: dy = 0; break;
        }
        AffineTransform t = AffineTransform.getTranslateInstance(x, y);
        if (hasMaxWidth && width > maxWidth) {
            t.scale(maxWidth / width, 1);
        }
        t.translate(dx, dy);
        return new TextRun(shape.glyphs, t);
    }

    // A text laid out in a font: its glyphs (never changed once made), advance and line
    // metrics.
    private static final class TextShape {
        final Font font;
        final GlyphVector glyphs;
        final double width;
        final float ascent;
        final float descent;

        TextShape(Font font, String text) {
            this.font = font;
            glyphs = font.createGlyphVector(FONT_CONTEXT, text);
            width = font.getStringBounds(text, FONT_CONTEXT).getWidth();
            LineMetrics metrics = font.getLineMetrics(text, FONT_CONTEXT);
            ascent = metrics.getAscent();
            descent = metrics.getDescent();
        }
    }

    // The shape of a text in a font, kept for the texts drawn and measured last: a game draws
    // the same few texts again in every frame.
    private TextShape shapeOf(Font f, String text) {
        TextShape shape = mShapes.get(text);
        if (shape != null && shape.font == f) {
            return shape;
        }
        if (mShapes.size() >= KEPT_SHAPES) {
            mShapes.clear();
        }
        shape = new TextShape(f, text);
        mShapes.put(text, shape);
        return shape;
    }

    private static float unit(float v) {
        return v >= 0f ? Math.min(v, 1f) : 0f;
    }

    private static boolean finite(float a, float b, float c, float d, float e, float f) {
        return Float.isFinite(a) && Float.isFinite(b) && Float.isFinite(c) && Float.isFinite(d) && Float.isFinite(e)
                && Float.isFinite(f);
    }

    // Called only while an observer is installed: the arguments' array and boxes are made for
    // it alone.
    private static void record(String method, Object... args) {
        Observer o = sObserver;
        if (o == null) {
            return;
        }
        StringBuilder b = new StringBuilder(method).append('(');
        for (int i = 0; i < args.length; ++i) {
            if (i > 0) {
                b.append(',');
            }
            b.append(text(args[i]));
        }
        o.onCall(b.append(')').toString());
        RuntimeException failure = o.failure(method);
        if (failure != null) {
            throw failure;
        }
    }

    private static String text(Object arg) {
        if (arg instanceof float[]) {
            StringBuilder b = new StringBuilder("[");
            for (float v : (float[]) arg) {
                b.append(b.length() > 1 ? "," : "").append(v);
            }
            return b.append(']').toString();
        }
        if (arg instanceof int[]) {
            StringBuilder b = new StringBuilder("[");
            for (int v : (int[]) arg) {
                b.append(b.length() > 1 ? "," : "").append(String.format("0x%08x", v));
            }
            return b.append(']').toString();
        }
        if (arg instanceof byte[]) {
            return "bytes:" + ((byte[]) arg).length;
        }
        if (arg instanceof ModuleContext2DJNI) {
            return "context";
        }
        return String.valueOf(arg);
    }

    private static native void NativeInit();
}
