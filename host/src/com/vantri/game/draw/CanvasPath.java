package com.vantri.game.draw;

import java.awt.Shape;
import java.awt.geom.AffineTransform;
import java.awt.geom.Arc2D;
import java.awt.geom.NoninvertibleTransformException;
import java.awt.geom.Path2D;
import java.awt.geom.Point2D;

/**
 * The current path of the 2D drawing, kept in device space: every point is transformed by the
 * transform in force when it is added, as the 2D context defines.
 *
 * <pre>
 *   CanvasPath p = new CanvasPath();
 *   p.moveTo(ctm, 10, 10);  p.arc(ctm, 50, 50, 20, 0, (float) Math.PI, false);  p.close();
 *   Shape s = p.shape(Path2D.WIND_NON_ZERO);
 * </pre>
 *
 * Calls with non-finite numbers or negative radii are ignored; a segment without a current
 * point starts a subpath at its first point. Not synchronized.
 */
public final class CanvasPath {
    private static final double TWO_PI = 2 * Math.PI;

    private Path2D.Double mPath = new Path2D.Double();

    public void reset() {
        mPath = new Path2D.Double();
    }

    public Shape shape(int windingRule) {
        Path2D.Double copy = new Path2D.Double(mPath);
        copy.setWindingRule(windingRule);
        return copy;
    }

    public void moveTo(AffineTransform ctm, float x, float y) {
        if (!finite(x, y)) {
            return;
        }
        Point2D p = ctm.transform(new Point2D.Double(x, y), null);
        mPath.moveTo(p.getX(), p.getY());
    }

    public void lineTo(AffineTransform ctm, float x, float y) {
        if (!finite(x, y)) {
            return;
        }
        Point2D p = ctm.transform(new Point2D.Double(x, y), null);
        if (mPath.getCurrentPoint() == null) {
            mPath.moveTo(p.getX(), p.getY());
        } else {
            mPath.lineTo(p.getX(), p.getY());
        }
    }

    public void quadTo(AffineTransform ctm, float cx, float cy, float x, float y) {
        if (!finite(cx, cy) || !finite(x, y)) {
            return;
        }
        ensureSubpath(ctm, cx, cy);
        double[] pts = {cx, cy, x, y};
        ctm.transform(pts, 0, pts, 0, 2);
        mPath.quadTo(pts[0], pts[1], pts[2], pts[3]);
    }

    public void bezierTo(AffineTransform ctm, float c1x, float c1y, float c2x, float c2y, float x, float y) {
        if (!finite(c1x, c1y) || !finite(c2x, c2y) || !finite(x, y)) {
            return;
        }
        ensureSubpath(ctm, c1x, c1y);
        double[] pts = {c1x, c1y, c2x, c2y, x, y};
        ctm.transform(pts, 0, pts, 0, 3);
        mPath.curveTo(pts[0], pts[1], pts[2], pts[3], pts[4], pts[5]);
    }

    public void rect(AffineTransform ctm, float x, float y, float w, float h) {
        if (!finite(x, y) || !finite(w, h)) {
            return;
        }
        moveTo(ctm, x, y);
        lineTo(ctm, x + w, y);
        lineTo(ctm, x + w, y + h);
        lineTo(ctm, x, y + h);
        close();
        moveTo(ctm, x, y);
    }

    public void close() {
        if (mPath.getCurrentPoint() != null) {
            mPath.closePath();
        }
    }

    public void arc(AffineTransform ctm, float x, float y, float r, float start, float end, boolean anticlockwise) {
        ellipse(ctm, x, y, r, r, 0f, start, end, anticlockwise);
    }

    public void ellipse(AffineTransform ctm, float x, float y, float rx, float ry, float rotation, float start,
                        float end, boolean anticlockwise) {
        if (!finite(x, y) || !finite(rx, ry) || !finite(rotation, 0f) || !finite(start, end) || rx < 0 || ry < 0) {
            return;
        }
        double sweep;
        if (!anticlockwise && end - start >= TWO_PI) {
            sweep = TWO_PI;
        } else if (anticlockwise && start - end >= TWO_PI) {
            sweep = -TWO_PI;
        } else if (!anticlockwise) {
            sweep = mod(end - start);
        } else {
            sweep = -mod(start - end);
        }
        // On the unit circle, then scaled: the angles are the ellipse's parameter, and Java2D
        // counts them the other way round.
        Arc2D.Double unit = new Arc2D.Double(-1, -1, 2, 2, -Math.toDegrees(start), -Math.toDegrees(sweep),
                Arc2D.OPEN);
        AffineTransform t = new AffineTransform(ctm);
        t.translate(x, y);
        t.rotate(rotation);
        t.scale(rx, ry);
        mPath.append(unit.getPathIterator(t), true);
    }

    public void arcTo(AffineTransform ctm, float x1, float y1, float x2, float y2, float r) {
        if (!finite(x1, y1) || !finite(x2, y2) || !finite(r, 0f) || r < 0) {
            return;
        }
        ensureSubpath(ctm, x1, y1);
        Point2D p0;
        try {
            p0 = ctm.inverseTransform(mPath.getCurrentPoint(), null);
        } catch (NoninvertibleTransformException e) {
            return;
        }
        double ax = p0.getX() - x1;
        double ay = p0.getY() - y1;
        double bx = x2 - x1;
        double by = y2 - y1;
        double la = Math.hypot(ax, ay);
        double lb = Math.hypot(bx, by);
        double cross = ax * by - ay * bx;
        if (la == 0 || lb == 0 || r == 0 || Math.abs(cross) < 1e-9 * la * lb) {
            lineTo(ctm, x1, y1);
            return;
        }
        ax /= la;
        ay /= la;
        bx /= lb;
        by /= lb;
        double angle = Math.acos(Math.max(-1, Math.min(1, ax * bx + ay * by)));
        double tangent = r / Math.tan(angle / 2);
        double t1x = x1 + ax * tangent;
        double t1y = y1 + ay * tangent;
        double t2x = x1 + bx * tangent;
        double t2y = y1 + by * tangent;
        double mx = ax + bx;
        double my = ay + by;
        double ml = Math.hypot(mx, my);
        double centre = r / Math.sin(angle / 2);
        double cx = x1 + mx / ml * centre;
        double cy = y1 + my / ml * centre;
        lineTo(ctm, (float) t1x, (float) t1y);
        // The turn from p0 through p1 to p2 decides the short way round (y grows downwards).
        boolean anticlockwise = (x1 - p0.getX()) * (y2 - y1) - (y1 - p0.getY()) * (x2 - x1) < 0;
        arc(ctm, (float) cx, (float) cy, r, (float) Math.atan2(t1y - cy, t1x - cx),
                (float) Math.atan2(t2y - cy, t2x - cx), anticlockwise);
    }

    private void ensureSubpath(AffineTransform ctm, float x, float y) {
        if (mPath.getCurrentPoint() == null) {
            moveTo(ctm, x, y);
        }
    }

    private static double mod(double a) {
        double m = a % TWO_PI;
        return m < 0 ? m + TWO_PI : m;
    }

    private static boolean finite(float a, float b) {
        return Float.isFinite(a) && Float.isFinite(b);
    }
}
