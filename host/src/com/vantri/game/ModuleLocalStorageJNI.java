package com.vantri.game;

import java.io.ByteArrayOutputStream;
import java.io.DataOutputStream;
import java.io.IOException;
import java.nio.ByteBuffer;
import java.nio.channels.FileChannel;
import java.nio.charset.StandardCharsets;
import java.nio.file.DirectoryStream;
import java.nio.file.Files;
import java.nio.file.LinkOption;
import java.nio.file.NoSuchFileException;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.nio.file.StandardCopyOption;
import java.nio.file.StandardOpenOption;
import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.zip.CRC32;

/**
 * The host's local storage: the game's key-value strings, kept in one store file in the game's
 * user-data directory and so across runs.
 *
 * <pre>
 *   ModuleLocalStorageJNI storage = new ModuleLocalStorageJNI(game.handle(), userDataDir);
 *   storage.create();     // on the UI thread, after construct; loads the store file
 *   storage.destroy();    // before the game system is destructed
 * </pre>
 *
 * Every change replaces the store file atomically: the whole store goes to a new temporary
 * file beside it (an unpredictable name, created exclusively), which is synced, renamed over
 * the store file, and then the directory is synced. A crash at any point leaves the old or the
 * new store; a temporary file left by one is never read, and is removed at the next load.
 * Keys keep the order in which they were first set. The UTF-8 bytes of every key and value
 * count against {@link #LIMIT_BYTES}; a set beyond it is refused. A store file that cannot be
 * read is moved aside (its name gets ".corrupt-" and the time) and the store starts empty.
 *
 * The underscore methods are called by the library on the game's script thread and block it
 * until the store file is replaced.
 */
public class ModuleLocalStorageJNI {
    public static final String STORE_NAME = ".vantri-local-storage";
    public static final long LIMIT_BYTES = 10L * 1024 * 1024;

    private static final String TEMP_PREFIX = STORE_NAME + ".tmp-";
    private static final int MAGIC = 0x564c5331;  // "VLS1"
    private static final long MAX_STORE_FILE = 4 * LIMIT_BYTES;  // more is not a store of ours
    private static boolean sInitialized;

    private final long mGame;
    private final Path mDir;
    private final Path mStore;
    private final List<String> mKeys = new ArrayList<>();
    private final HashMap<String, String> mValues = new HashMap<>();
    private long mSize;

    public ModuleLocalStorageJNI(long gameHandle, String userDataDir) {
        mGame = gameHandle;
        mDir = Paths.get(userDataDir).toAbsolutePath();
        mStore = mDir.resolve(STORE_NAME);
        load();
    }

    /** Caches the library's method identifiers; once per process, after the library is loaded. */
    public static synchronized void init() {
        if (!sInitialized) {
            NativeInit();
            sInitialized = true;
        }
    }

    public void create() {
        init();
        nativeCreate(mGame);
    }

    public void destroy() {
        nativeDestroy(mGame);
    }

    public Path storeFile() {
        return mStore;
    }

    // Called by the library.
    synchronized boolean _setItem(String key, String value) {
        if (key == null || value == null) {
            return false;
        }
        String old = mValues.get(key);
        long size = mSize + bytes(value) + (old != null ? -bytes(old) : bytes(key));
        if (size > LIMIT_BYTES) {
            return false;
        }
        if (old == null) {
            mKeys.add(key);
        }
        mValues.put(key, value);
        long oldSize = mSize;
        mSize = size;
        if (save()) {
            return true;
        }
        mSize = oldSize;
        if (old == null) {
            mKeys.remove(mKeys.size() - 1);
            mValues.remove(key);
        } else {
            mValues.put(key, old);
        }
        return false;
    }

    synchronized String _getItem(String key) {
        return key != null ? mValues.get(key) : null;
    }

    synchronized String _getKey(int index) {
        return index >= 0 && index < mKeys.size() ? mKeys.get(index) : null;
    }

    synchronized int _getLength() {
        return mKeys.size();
    }

    synchronized long _getCurrentSize() {
        return mSize;
    }

    long _getLimitSize() {
        return LIMIT_BYTES;
    }

    synchronized boolean _removeItem(String key) {
        String old = key != null ? mValues.get(key) : null;
        if (old == null) {
            return false;
        }
        int at = mKeys.indexOf(key);
        mKeys.remove(at);
        mValues.remove(key);
        mSize -= bytes(key) + bytes(old);
        if (save()) {
            return true;
        }
        mKeys.add(at, key);
        mValues.put(key, old);
        mSize += bytes(key) + bytes(old);
        return false;
    }

    synchronized boolean _clear() {
        if (mKeys.isEmpty()) {
            return true;
        }
        List<String> keys = new ArrayList<>(mKeys);
        HashMap<String, String> values = new HashMap<>(mValues);
        long size = mSize;
        mKeys.clear();
        mValues.clear();
        mSize = 0;
        if (save()) {
            return true;
        }
        mKeys.addAll(keys);
        mValues.putAll(values);
        mSize = size;
        return false;
    }

    private static long bytes(String s) {
        return Utf8.length(s);
    }

    private byte[] encode() throws IOException {
        ByteArrayOutputStream out = new ByteArrayOutputStream((int) Math.min(mSize + 64 + 8L * mKeys.size(), Integer.MAX_VALUE - 8));
        DataOutputStream data = new DataOutputStream(out);
        data.writeInt(MAGIC);
        data.writeInt(mKeys.size());
        for (String key : mKeys) {
            writeText(data, key);
            writeText(data, mValues.get(key));
        }
        data.flush();
        CRC32 crc = new CRC32();
        crc.update(out.toByteArray());
        data.writeLong(crc.getValue());
        data.flush();
        return out.toByteArray();
    }

    private static void writeText(DataOutputStream data, String s) throws IOException {
        byte[] b = s.getBytes(StandardCharsets.UTF_8);
        data.writeInt(b.length);
        data.write(b);
    }

    /** Replaces the store file with the store in memory; false (the file untouched) on failure. */
    private boolean save() {
        Path tmp = null;
        try {
            byte[] content = encode();
            Files.createDirectories(mDir);
            tmp = Files.createTempFile(mDir, TEMP_PREFIX, "");
            try (FileChannel ch = FileChannel.open(tmp, StandardOpenOption.WRITE, LinkOption.NOFOLLOW_LINKS)) {
                ByteBuffer buf = ByteBuffer.wrap(content);
                while (buf.hasRemaining()) {
                    ch.write(buf);
                }
                ch.force(true);
            }
            Files.move(tmp, mStore, StandardCopyOption.ATOMIC_MOVE, StandardCopyOption.REPLACE_EXISTING);
            tmp = null;
            try (FileChannel dir = FileChannel.open(mDir, StandardOpenOption.READ)) {
                dir.force(true);
            }
            return true;
        } catch (IOException | RuntimeException e) {
            System.err.println("[local storage] could not write " + mStore + ": " + e);
            if (tmp != null) {
                try {
                    Files.deleteIfExists(tmp);
                } catch (IOException ignored) {
                    // left for the next load to remove
                }
            }
            return false;
        }
    }

    private void load() {
        removeTemporaries();
        byte[] content;
        try {
            if (!Files.isRegularFile(mStore, LinkOption.NOFOLLOW_LINKS)) {
                return;
            }
            if (Files.size(mStore) > MAX_STORE_FILE) {
                throw new IOException("too large");
            }
            content = Files.readAllBytes(mStore);
        } catch (NoSuchFileException e) {
            return;
        } catch (IOException e) {
            setAside("cannot be read: " + e.getMessage());
            return;
        }
        if (!decode(content)) {
            mKeys.clear();
            mValues.clear();
            mSize = 0;
            setAside("is not a store");
        }
    }

    private boolean decode(byte[] content) {
        ByteBuffer in = ByteBuffer.wrap(content);
        try {
            if (content.length < 16 || in.getInt() != MAGIC) {
                return false;
            }
            CRC32 crc = new CRC32();
            crc.update(content, 0, content.length - 8);
            if (ByteBuffer.wrap(content, content.length - 8, 8).getLong() != crc.getValue()) {
                return false;
            }
            int count = in.getInt();
            for (int i = 0; i < count; ++i) {
                String key = readText(in, content.length - 8);
                String value = readText(in, content.length - 8);
                if (mValues.put(key, value) != null) {
                    return false;
                }
                mKeys.add(key);
                mSize += bytes(key) + bytes(value);
            }
            return in.position() == content.length - 8 && count >= 0;
        } catch (RuntimeException e) {
            return false;
        }
    }

    private static String readText(ByteBuffer in, int end) {
        int n = in.getInt();
        if (n < 0 || n > end - in.position()) {
            throw new IllegalArgumentException("bad length");
        }
        String s = new String(in.array(), in.position(), n, StandardCharsets.UTF_8);
        in.position(in.position() + n);
        return s;
    }

    private void setAside(String why) {
        Path aside = mDir.resolve(STORE_NAME + ".corrupt-" + System.currentTimeMillis());
        System.err.println("[local storage] " + mStore + " " + why + "; moved to " + aside + ", starting empty");
        try {
            Files.move(mStore, aside);
        } catch (IOException e) {
            System.err.println("[local storage] could not move " + mStore + ": " + e);
        }
    }

    private void removeTemporaries() {
        if (!Files.isDirectory(mDir)) {
            return;
        }
        try (DirectoryStream<Path> leftovers = Files.newDirectoryStream(mDir, TEMP_PREFIX + "*")) {
            for (Path p : leftovers) {
                Files.deleteIfExists(p);
            }
        } catch (IOException e) {
            System.err.println("[local storage] could not remove temporary files in " + mDir + ": " + e);
        }
    }

    private static native void NativeInit();
    private native void nativeCreate(long handle);
    private native void nativeDestroy(long handle);
}
