package android.graphics;

import java.awt.Point;
import java.awt.image.BufferedImage;
import java.awt.image.ColorModel;
import java.awt.image.DataBufferInt;
import java.awt.image.DirectColorModel;
import java.awt.image.Raster;
import java.awt.image.SinglePixelPackedSampleModel;
import java.awt.image.WritableRaster;
import java.util.Hashtable;

/**
 * Desktop stand-in for the Android bitmap that the 2D drawing renders into and native code
 * reads through the NDK bitmap interface (libvantri_android.so, android/bitmap.h).
 *
 * <pre>
 *   Bitmap b = Bitmap.createBitmap(320, 200, Bitmap.Config.ARGB_8888);
 *   Graphics2D g = b.image().createGraphics();   // Java2D draws into the pixels themselves
 *   int argb = b.getPixel(10, 20);               // straight alpha, as Android answers
 * </pre>
 *
 * The pixels are one premultiplied ARGB word per pixel, rows top down, in an array that the
 * Java2D image shares; the native lock copies them out as premultiplied R, G, B, A bytes (a
 * row of width * 4 bytes) and the unlock copies them back. Every configuration keeps its
 * pixels this way; only ARGB_8888 bitmaps can be locked. Not synchronized: one thread at a
 * time, as on Android.
 */
public final class Bitmap {
    /** Pixel configurations, with the NDK format code native code sees. */
    public enum Config {
        ALPHA_8(8, 1),
        RGB_565(4, 2),
        ARGB_4444(7, 2),
        ARGB_8888(1, 4);

        final int nativeFormat;
        final int bytesPerPixel;

        Config(int nativeFormat, int bytesPerPixel) {
            this.nativeFormat = nativeFormat;
            this.bytesPerPixel = bytesPerPixel;
        }
    }

    private static final ColorModel ARGB_PRE =
            new DirectColorModel(
                    java.awt.color.ColorSpace.getInstance(java.awt.color.ColorSpace.CS_sRGB),
                    32, 0x00ff0000, 0x0000ff00, 0x000000ff, 0xff000000, true, java.awt.image.DataBuffer.TYPE_INT);

    // Read and written by the native side (android/bitmap.h): keep names and types.
    private final int mWidth;
    private final int mHeight;
    private final int mFormat;
    private final int[] mPixels;
    private long mLockedPixels;

    private final Config mConfig;
    private final BufferedImage mImage;

    private Bitmap(int width, int height, Config config) {
        mWidth = width;
        mHeight = height;
        mConfig = config;
        mFormat = config.nativeFormat;
        mPixels = new int[width * height];
        // The image is made over the array itself, so Java2D never keeps a copy of its own
        // that the native unlock would leave stale.
        DataBufferInt buffer = new DataBufferInt(mPixels, mPixels.length);
        SinglePixelPackedSampleModel model = new SinglePixelPackedSampleModel(
                java.awt.image.DataBuffer.TYPE_INT, width, height,
                new int[] {0x00ff0000, 0x0000ff00, 0x000000ff, 0xff000000});
        WritableRaster raster = Raster.createWritableRaster(model, buffer, new Point(0, 0));
        mImage = new BufferedImage(ARGB_PRE, raster, true, new Hashtable<>());
    }

    /** A transparent bitmap; IllegalArgumentException for a size below 1 or too many pixels. */
    public static Bitmap createBitmap(int width, int height, Config config) {
        if (width <= 0 || height <= 0) {
            throw new IllegalArgumentException("width and height must be > 0");
        }
        if ((long) width * height > Integer.MAX_VALUE - 8) {
            throw new IllegalArgumentException("bitmap too large: " + width + "x" + height);
        }
        return new Bitmap(width, height, config != null ? config : Config.ARGB_8888);
    }

    public int getWidth() {
        return mWidth;
    }

    public int getHeight() {
        return mHeight;
    }

    public Config getConfig() {
        return mConfig;
    }

    public int getRowBytes() {
        return mWidth * mConfig.bytesPerPixel;
    }

    public boolean isPremultiplied() {
        return true;
    }

    /** True while native code holds the pixels locked. */
    public boolean isLocked() {
        return mLockedPixels != 0;
    }

    /** The colour at (x, y) as straight-alpha ARGB. */
    public int getPixel(int x, int y) {
        if (x < 0 || y < 0 || x >= mWidth || y >= mHeight) {
            throw new IllegalArgumentException("pixel outside the bitmap");
        }
        int p = mPixels[y * mWidth + x];
        int a = p >>> 24;
        if (a == 0) {
            return 0;
        }
        if (a == 255) {
            return p;
        }
        int r = Math.min(255, (((p >> 16) & 0xff) * 255 + a / 2) / a);
        int g = Math.min(255, (((p >> 8) & 0xff) * 255 + a / 2) / a);
        int b = Math.min(255, ((p & 0xff) * 255 + a / 2) / a);
        return a << 24 | r << 16 | g << 8 | b;
    }

    /** Fills the bitmap with a straight-alpha ARGB colour. */
    public void eraseColor(int argb) {
        int a = argb >>> 24;
        int r = ((argb >> 16) & 0xff) * a / 255;
        int g = ((argb >> 8) & 0xff) * a / 255;
        int b = (argb & 0xff) * a / 255;
        java.util.Arrays.fill(mPixels, a << 24 | r << 16 | g << 8 | b);
    }

    /** The Java2D image over the pixels (premultiplied ARGB), the desktop's drawing surface. */
    public BufferedImage image() {
        return mImage;
    }
}
