package com.vantri.game.draw;

import java.awt.BasicStroke;
import java.awt.Color;
import java.awt.Font;
import java.awt.Shape;
import java.awt.geom.AffineTransform;

/**
 * The drawing state that save and restore keep: transform, clip, styles, line and text
 * settings, compositing and shadow. A new state holds the defaults of a fresh 2D context.
 *
 * <pre>
 *   DrawState s = new DrawState(3);    // text baseline code: 0 top, 1 middle, 2 bottom, 3 alphabetic
 *   DrawState saved = s.copy();
 *   BasicStroke stroke = s.stroke();
 * </pre>
 *
 * The fields are plain: the host object that owns the state changes them on its one thread.
 */
public final class DrawState {
    public static final int ALIGN_LEFT = 0;
    public static final int ALIGN_CENTER = 1;
    public static final int ALIGN_RIGHT = 2;
    public static final int BASELINE_TOP = 0;
    public static final int BASELINE_MIDDLE = 1;
    public static final int BASELINE_BOTTOM = 2;
    public static final int BASELINE_ALPHABETIC = 3;

    public AffineTransform transform = new AffineTransform();
    public Shape clip;  // device space; null: the whole bitmap
    public Style fill = Style.color(0f, 0f, 0f, 1f);
    public Style stroke = Style.color(0f, 0f, 0f, 1f);
    public float lineWidth = 1f;
    public int lineCap = BasicStroke.CAP_BUTT;
    public int lineJoin = BasicStroke.JOIN_MITER;
    public float miterLimit = 10f;
    public float[] lineDash;  // null: solid
    public float lineDashOffset = 0f;
    public float globalAlpha = 1f;
    public String composite = "source-over";
    public Color shadowColor = new Color(0, 0, 0, 0);
    public float shadowBlur = 0f;
    public float shadowOffsetX = 0f;
    public float shadowOffsetY = 0f;
    public Font font;  // null until the first font: the host's default then
    public int textAlign = ALIGN_LEFT;
    public int textBaseline;

    public DrawState(int textBaseline) {
        this.textBaseline = textBaseline;
    }

    public DrawState copy() {
        DrawState s = new DrawState(textBaseline);
        s.transform = new AffineTransform(transform);
        s.clip = clip;  // shapes are replaced, never changed
        s.fill = fill;
        s.stroke = stroke;
        s.lineWidth = lineWidth;
        s.lineCap = lineCap;
        s.lineJoin = lineJoin;
        s.miterLimit = miterLimit;
        s.lineDash = lineDash;  // replaced, never changed
        s.lineDashOffset = lineDashOffset;
        s.globalAlpha = globalAlpha;
        s.composite = composite;
        s.shadowColor = shadowColor;
        s.shadowBlur = shadowBlur;
        s.shadowOffsetX = shadowOffsetX;
        s.shadowOffsetY = shadowOffsetY;
        s.font = font;
        s.textAlign = textAlign;
        return s;
    }

    /** The stroke of the line settings, in user space. */
    public BasicStroke stroke() {
        float[] dash = lineDash;
        if (dash != null) {
            boolean any = false;
            for (float d : dash) {
                any |= d > 0f;
            }
            if (!any) {
                dash = null;  // all gaps: the line is solid
            }
        }
        return new BasicStroke(lineWidth, lineCap, lineJoin, Math.max(1f, miterLimit), dash,
                dash != null ? lineDashOffset : 0f);
    }

    /** True when a shadow would show. */
    public boolean hasShadow() {
        return shadowColor.getAlpha() > 0 && (shadowBlur > 0f || shadowOffsetX != 0f || shadowOffsetY != 0f);
    }
}
