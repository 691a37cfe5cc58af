package com.vantri.game.draw;

import java.awt.Composite;
import java.awt.CompositeContext;
import java.awt.RenderingHints;
import java.awt.image.ColorModel;
import java.awt.image.Raster;
import java.awt.image.WritableRaster;

/**
 * The separable blend modes of the 2D drawing that Java2D lacks ("screen", "overlay",
 * "darken", "lighten"), composited source-over with an extra alpha:
 *
 * <pre>
 *   g.setComposite(BlendComposite.of("screen", globalAlpha));   // null for other names
 * </pre>
 *
 * Per pixel (colours premultiplied, Cs and Cd straight): co = cs (1 - ad) + cd (1 - as) +
 * as ad B(Cs, Cd), ao = as + ad - as ad. Works through the rasters' colour models, so any
 * source and destination layout will do.
 */
public final class BlendComposite implements Composite {
    private final int mMode;
    private final float mAlpha;

    private BlendComposite(int mode, float alpha) {
        mMode = mode;
        mAlpha = alpha;
    }

    public static BlendComposite of(String name, float alpha) {
        switch (name) {
            case "screen":
                return new BlendComposite(0, alpha);
            case "overlay":
                return new BlendComposite(1, alpha);
            case "darken":
                return new BlendComposite(2, alpha);
            case "lighten":
                return new BlendComposite(3, alpha);
            default:
                return null;
        }
    }

    @Override
    public CompositeContext createContext(ColorModel srcColorModel, ColorModel dstColorModel, RenderingHints hints) {
        return new Context(srcColorModel, dstColorModel);
    }

    private float blend(float s, float d) {
        switch (mMode) {
            case 0:
                return s + d - s * d;
            case 1:
                return d <= 0.5f ? 2f * s * d : 1f - 2f * (1f - s) * (1f - d);
            case 2:
                return Math.min(s, d);
            default:
                return Math.max(s, d);
        }
    }

    private final class Context implements CompositeContext {
        private final ColorModel mSrc;
        private final ColorModel mDst;

        Context(ColorModel src, ColorModel dst) {
            mSrc = src;
            mDst = dst;
        }

        @Override
        public void compose(Raster src, Raster dstIn, WritableRaster dstOut) {
            int w = Math.min(src.getWidth(), dstIn.getWidth());
            int h = Math.min(src.getHeight(), dstIn.getHeight());
            Object sp = null;
            Object dp = null;
            for (int y = 0; y < h; ++y) {
                for (int x = 0; x < w; ++x) {
                    sp = src.getDataElements(x + src.getMinX(), y + src.getMinY(), sp);
                    dp = dstIn.getDataElements(x + dstIn.getMinX(), y + dstIn.getMinY(), dp);
                    int s = mSrc.getRGB(sp);
                    int d = mDst.getRGB(dp);
                    float as = (s >>> 24) / 255f * mAlpha;
                    float ad = (d >>> 24) / 255f;
                    float ao = as + ad - as * ad;
                    int out = 0;
                    if (ao > 0f) {
                        out = Math.round(ao * 255f) << 24;
                        for (int shift = 16; shift >= 0; shift -= 8) {
                            float cs = ((s >> shift) & 0xff) / 255f;
                            float cd = ((d >> shift) & 0xff) / 255f;
                            float co = cs * as * (1f - ad) + cd * ad * (1f - as) + as * ad * blend(cs, cd);
                            int c = Math.round(Math.min(1f, co / ao) * 255f);
                            out |= c << shift;
                        }
                    }
                    dstOut.setDataElements(x + dstOut.getMinX(), y + dstOut.getMinY(), mDst.getDataElements(out, null));
                }
            }
        }

        @Override
        public void dispose() {}
    }
}
