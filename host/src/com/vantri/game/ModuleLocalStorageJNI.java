package com.vantri.game;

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
import java.nio.file.attribute.BasicFileAttributes;
import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.concurrent.ScheduledExecutorService;
import java.util.concurrent.ScheduledThreadPoolExecutor;
import java.util.concurrent.TimeUnit;
import java.util.zip.CRC32;

/**
 * The host's local storage: the game's key-value strings, kept in one store file in the game's
 * user-data directory and so across runs.
 *
 * <pre>
 *   ModuleLocalStorageJNI storage = new ModuleLocalStorageJNI(game.handle(), userDataDir);
 *   storage.create();     // on the UI thread, after construct; loads the store file
 *   storage.destroy();    // before the game system is destructed; the store is synced
 * </pre>
 *
 * The store file is a log: a header, then one record per change (an item set, an item removed,
 * all cleared), each with its length and a CRC-32, appended with one write as the change is made,
 * so a change costs the same however large the store is, and once the call has returned it
 * outlives a crash of the process. The log is synced to the disk shortly after (at most
 * {@link #SYNC_DELAY_MS} later) and at destroy. When it has grown to twice what the items need,
 * it is rewritten whole on a thread of its own (in the user-data directory's staging directory,
 * synced, then with the changes made meanwhile renamed over the store file, which is synced again
 * with its directory), while changes go on being appended. A crash at any point leaves a log whose records up to the last
 * whole one are kept (a torn last record is cut off at the next load) and a temporary file that
 * is never read and is removed at the next load. Keys and values are kept as their UTF-16 units,
 * so any Java string (an unpaired surrogate in it included) comes back as it was set; store files
 * of the earlier format, one snapshot in UTF-8, are read and rewritten as a log. Keys keep the
 * order in which they were first set. The UTF-8 bytes of every key and value count against
 * {@link #LIMIT_BYTES}; a set beyond it is refused. A store file that cannot be read is moved
 * aside (its name gets ".corrupt-" and the time) and the store starts empty.
 *
 * The underscore methods are called by the library on the game's script thread; a set that cannot
 * be appended answers false and changes nothing.
 */
public class ModuleLocalStorageJNI {
    public static final String STORE_NAME = ".vantri-local-storage";
    public static final long LIMIT_BYTES = 10L * 1024 * 1024;
    /** The runtime's own directory in the user-data directory, which no game path reaches. */
    public static final String STAGING_DIRECTORY = ".vantri-staging";
    static final long SYNC_DELAY_MS = 100;

    private static final String TEMP_PREFIX = STORE_NAME + ".tmp-";
    private static final int MAGIC_SNAPSHOT = 0x564c5331;  // "VLS1": one snapshot, UTF-8 (read only)
    private static final int MAGIC_LOG = 0x564c5332;  // "VLS2": the log
    private static final byte SET = 1;
    private static final byte REMOVE = 2;
    private static final byte CLEAR = 3;
    private static final int RECORD_FRAME = 8;  // the length before a record, the CRC after it
    // A log is rewritten once it holds this much more than twice its items' records.
    private static final long COMPACT_SLACK = 1L << 20;
    private static final long MAX_STORE_FILE = 8 * LIMIT_BYTES;  // more is not a store of ours
    private static boolean sInitialized;

    private final long mGame;
    private final Path mDir;
    private final Path mStore;
    private final Path mStaging;
    private final List<String> mKeys = new ArrayList<>();
    private final HashMap<String, String> mValues = new HashMap<>();
    private long mSize;  // UTF-8 bytes of the keys and values
    private long mLiveBytes;  // bytes the items' records take in a log rewritten whole
    private FileChannel mLog;  // null until the first change, or after a failure
    private Object mLogKey;  // the file it appends to (device and inode)
    private long mLogBytes;
    private ByteBuffer mRecord = ByteBuffer.allocate(4096);
    private final CRC32 mCrc = new CRC32();
    private ScheduledExecutorService mWorker;
    private boolean mSyncPending;
    private List<byte[]> mSinceSnapshot;  // while a rewrite runs: the records appended meanwhile
    private long mCompactions;
    private long mRetryAt;  // after a rewrite that failed: the log length at which to try again

    public ModuleLocalStorageJNI(long gameHandle, String userDataDir) {
        mGame = gameHandle;
        mDir = Paths.get(userDataDir).toAbsolutePath();
        mStore = mDir.resolve(STORE_NAME);
        mStaging = mDir.resolve(STAGING_DIRECTORY);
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
        ScheduledExecutorService worker;
        synchronized (this) {
            worker = mWorker;
            mWorker = null;
        }
        if (worker != null) {
            // A rewrite under way is let finish: it puts the store in place or leaves the log.
            worker.shutdown();
            try {
                worker.awaitTermination(10, TimeUnit.SECONDS);
            } catch (InterruptedException e) {
                Thread.currentThread().interrupt();
            }
        }
        synchronized (this) {
            if (mLog != null) {
                try {
                    mLog.force(false);
                    mLog.close();
                } catch (IOException e) {
                    System.err.println("[local storage] could not sync " + mStore + ": " + e);
                }
                mLog = null;
            }
        }
    }

    public Path storeFile() {
        return mStore;
    }

    /** How many times the log has been rewritten whole (for tests). */
    public synchronized long compactions() {
        return mCompactions;
    }

    // Called by the library.
    synchronized boolean _setItem(String key, String value) {
        if (key == null || value == null) {
            return false;
        }
        String old = mValues.get(key);
        long size = mSize + bytes(value) + (old != null ? -bytes(old) : bytes(key));
        if (size > LIMIT_BYTES || !append(SET, key, value)) {
            return false;
        }
        if (old == null) {
            mKeys.add(key);
        } else {
            mLiveBytes -= setRecordBytes(key, old);
        }
        mValues.put(key, value);
        mSize = size;
        mLiveBytes += setRecordBytes(key, value);
        changed();
        return true;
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
        if (old == null || !append(REMOVE, key, null)) {
            return false;
        }
        mKeys.remove(key);
        mValues.remove(key);
        mSize -= bytes(key) + bytes(old);
        mLiveBytes -= setRecordBytes(key, old);
        changed();
        return true;
    }

    synchronized boolean _clear() {
        if (mKeys.isEmpty()) {
            return true;
        }
        if (!append(CLEAR, null, null)) {
            return false;
        }
        mKeys.clear();
        mValues.clear();
        mSize = 0;
        mLiveBytes = 0;
        changed();
        return true;
    }

    private static long bytes(String s) {
        return Utf8.length(s);
    }

    private static long setRecordBytes(String key, String value) {
        return RECORD_FRAME + 9L + 2L * key.length() + 2L * value.length();
    }

    // Records.

    // The record of one change in out (from its position): length, payload, CRC-32 of the payload.
    private ByteBuffer encode(ByteBuffer out, CRC32 crc, byte op, String key, String value) {
        int payload = 1 + (key != null ? 4 + 2 * key.length() : 0) + (value != null ? 4 + 2 * value.length() : 0);
        if (out.remaining() < payload + RECORD_FRAME) {
            ByteBuffer bigger = ByteBuffer.allocate(Math.max(out.capacity() * 2, out.position() + payload + RECORD_FRAME));
            out.flip();
            bigger.put(out);
            out = bigger;
        }
        out.putInt(payload);
        int start = out.position();
        out.put(op);
        for (String s : new String[] {key, value}) {
            if (s != null) {
                out.putInt(s.length());
                // The units as they are: no encoder sees them, so no surrogate is replaced.
                out.asCharBuffer().put(s);
                out.position(out.position() + 2 * s.length());
            }
        }
        crc.reset();
        crc.update(out.array(), start, payload);
        out.putInt((int) crc.getValue());
        return out;
    }

    // Appends one change to the log (made first when there is none); false, the log as it was,
    // when it cannot be written whole.
    private boolean append(byte op, String key, String value) {
        if (mLog != null && !storeIsLog()) {
            // The store file was removed or replaced behind the log's back (a game can reach it):
            // the items go to a new one, this change after them.
            closeLog();
        }
        if (mLog == null && !startLog()) {
            return false;
        }
        mRecord.clear();
        mRecord = encode(mRecord, mCrc, op, key, value);
        mRecord.flip();
        int length = mRecord.remaining();
        try {
            while (mRecord.hasRemaining()) {
                mLog.write(mRecord);
            }
        } catch (IOException e) {
            System.err.println("[local storage] could not write " + mStore + ": " + e);
            try {
                mLog.truncate(mLogBytes);  // no torn record stays before the next one
            } catch (IOException again) {
                closeLog();  // the next change starts the log again from the items
            }
            return false;
        }
        mLogBytes += length;
        if (mSinceSnapshot != null) {
            byte[] copy = new byte[length];
            System.arraycopy(mRecord.array(), 0, copy, 0, length);
            mSinceSnapshot.add(copy);
        }
        return true;
    }

    // After a change: the log is synced soon, and rewritten when it has grown enough.
    private void changed() {
        ScheduledExecutorService worker = worker();
        if (!mSyncPending) {
            mSyncPending = true;
            worker.schedule(this::sync, SYNC_DELAY_MS, TimeUnit.MILLISECONDS);
        }
        if (mSinceSnapshot == null && mLogBytes > 2 * mLiveBytes + COMPACT_SLACK && mLogBytes > mRetryAt) {
            List<String> keys = new ArrayList<>(mKeys);
            List<String> values = new ArrayList<>(keys.size());
            for (String k : keys) {
                values.add(mValues.get(k));
            }
            mSinceSnapshot = new ArrayList<>();
            worker.execute(() -> compact(keys, values));
        }
    }

    private ScheduledExecutorService worker() {
        if (mWorker == null) {
            ScheduledThreadPoolExecutor worker = new ScheduledThreadPoolExecutor(1, r -> {
                Thread t = new Thread(r, "local-storage");
                t.setDaemon(true);
                return t;
            });
            worker.setExecuteExistingDelayedTasksAfterShutdownPolicy(false);
            mWorker = worker;
        }
        return mWorker;
    }

    private void sync() {
        FileChannel log;
        synchronized (this) {
            mSyncPending = false;
            log = mLog;
        }
        try {
            if (log != null) {
                log.force(false);
            }
        } catch (IOException e) {
            // closed by a rewrite meanwhile (which synced what it put in place), or failing
            if (log.isOpen()) {
                System.err.println("[local storage] could not sync " + mStore + ": " + e);
            }
        }
    }

    // The log rewritten whole from a snapshot of the items, on the worker; the changes made
    // meanwhile are added under the lock before it is put in place.
    private void compact(List<String> keys, List<String> values) {
        Path tmp = null;
        try {
            tmp = newTemporary();
            try (FileChannel out = FileChannel.open(tmp, StandardOpenOption.WRITE, LinkOption.NOFOLLOW_LINKS)) {
                ByteBuffer buf = ByteBuffer.allocate(1 << 16);
                CRC32 crc = new CRC32();
                buf.putInt(MAGIC_LOG);
                for (int i = 0; i < keys.size(); ++i) {
                    buf = encode(buf, crc, SET, keys.get(i), values.get(i));
                    if (buf.position() >= 1 << 16) {
                        writeAll(out, buf);
                    }
                }
                writeAll(out, buf);
                out.force(true);
                // Under the lock only what cannot wait: the changes made meanwhile and the swap. Those
                // few are synced right after, as appended changes are.
                synchronized (this) {
                    if (mLog == null || mSinceSnapshot == null) {
                        throw new IOException("the log was closed meanwhile");
                    }
                    for (byte[] record : mSinceSnapshot) {
                        writeAll(out, ByteBuffer.wrap(record).position(record.length));
                    }
                    long length = out.size();
                    Files.move(tmp, mStore, StandardCopyOption.ATOMIC_MOVE, StandardCopyOption.REPLACE_EXISTING);
                    tmp = null;
                    closeLog();
                    openAppending(length);
                    mSinceSnapshot = null;
                    ++mCompactions;
                }
                out.force(true);
                syncDirectory();
            }
        } catch (IOException | RuntimeException e) {
            System.err.println("[local storage] could not rewrite " + mStore + ": " + e);
            synchronized (this) {
                mRetryAt = mLogBytes + COMPACT_SLACK;
            }
        } finally {
            synchronized (this) {
                mSinceSnapshot = null;
            }
            if (tmp != null) {
                try {
                    Files.deleteIfExists(tmp);
                } catch (IOException ignored) {
                    // left for the next load to remove
                }
            }
        }
    }

    private static void writeAll(FileChannel out, ByteBuffer buf) throws IOException {
        buf.flip();
        while (buf.hasRemaining()) {
            out.write(buf);
        }
        buf.clear();
    }

    // A new log of the items (a new store, or one of the earlier format, or after a failure),
    // put in place atomically, then opened for appending.
    private boolean startLog() {
        Path tmp = null;
        try {
            tmp = newTemporary();
            long length;
            try (FileChannel out = FileChannel.open(tmp, StandardOpenOption.WRITE, LinkOption.NOFOLLOW_LINKS)) {
                ByteBuffer buf = ByteBuffer.allocate(1 << 16);
                buf.putInt(MAGIC_LOG);
                for (String k : mKeys) {
                    buf = encode(buf, mCrc, SET, k, mValues.get(k));
                    if (buf.position() >= 1 << 16) {
                        writeAll(out, buf);
                    }
                }
                writeAll(out, buf);
                out.force(true);
                length = out.size();
            }
            Files.move(tmp, mStore, StandardCopyOption.ATOMIC_MOVE, StandardCopyOption.REPLACE_EXISTING);
            tmp = null;
            syncDirectory();
            openAppending(length);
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

    // True when the store file is the file the log appends to.
    private boolean storeIsLog() {
        try {
            Object key = Files.readAttributes(mStore, BasicFileAttributes.class, LinkOption.NOFOLLOW_LINKS).fileKey();
            return key != null && key.equals(mLogKey);
        } catch (IOException e) {
            return false;
        }
    }

    private void openAppending(long length) throws IOException {
        mLog = FileChannel.open(mStore, StandardOpenOption.WRITE, StandardOpenOption.APPEND, LinkOption.NOFOLLOW_LINKS);
        mLogKey = Files.readAttributes(mStore, BasicFileAttributes.class, LinkOption.NOFOLLOW_LINKS).fileKey();
        mLogBytes = length;
    }

    private void closeLog() {
        if (mLog == null) {
            return;
        }
        try {
            mLog.close();
        } catch (IOException ignored) {
            // nothing is left unwritten in it
        }
        mLog = null;
    }

    // A new file for a whole log, in the staging directory (made when missing): beside the store
    // file on the same file system, where no game path reaches it.
    private Path newTemporary() throws IOException {
        if (!Files.isDirectory(mStaging, LinkOption.NOFOLLOW_LINKS)) {
            Files.createDirectories(mDir);
            try {
                Files.createDirectory(mStaging);
            } catch (java.nio.file.FileAlreadyExistsException e) {
                // made meanwhile
            }
            if (!Files.isDirectory(mStaging, LinkOption.NOFOLLOW_LINKS)) {
                throw new IOException(mStaging + " is not a directory");
            }
        }
        return Files.createTempFile(mStaging, TEMP_PREFIX, "");
    }

    private void syncDirectory() throws IOException {
        try (FileChannel dir = FileChannel.open(mDir, StandardOpenOption.READ)) {
            dir.force(true);
        }
    }

    // Loading.

    private void load() {
        removeTemporaries(mDir);
        removeTemporaries(mStaging);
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
        int magic = content.length >= 4 ? ByteBuffer.wrap(content).getInt() : 0;
        if (magic == MAGIC_LOG) {
            long good = replay(content);
            if (good < content.length) {
                System.err.println("[local storage] " + mStore + ": " + (content.length - good)
                        + " bytes of a change cut short dropped");
            }
            openLog(good);
            return;
        }
        if (magic != MAGIC_SNAPSHOT || !decodeSnapshot(content)) {
            mKeys.clear();
            mValues.clear();
            mSize = 0;
            mLiveBytes = 0;
            setAside("is not a store");
            return;
        }
        // The earlier format becomes a log at once (or at the first change, should that fail).
        startLog();
    }

    // The records of a log applied in order; the length up to the end of the last whole one.
    private long replay(byte[] content) {
        ByteBuffer in = ByteBuffer.wrap(content);
        in.position(4);
        CRC32 crc = new CRC32();
        while (in.remaining() >= RECORD_FRAME) {
            int start = in.position();
            int payload = in.getInt();
            if (payload < 1 || payload > in.remaining() - 4) {
                return start;
            }
            crc.reset();
            crc.update(content, in.position(), payload);
            if (ByteBuffer.wrap(content, in.position() + payload, 4).getInt() != (int) crc.getValue()) {
                return start;
            }
            ByteBuffer record = ByteBuffer.wrap(content, in.position(), payload).slice();
            if (!apply(record)) {
                return start;
            }
            in.position(in.position() + payload + 4);
        }
        return in.position();
    }

    private boolean apply(ByteBuffer record) {
        try {
            byte op = record.get();
            if (op == CLEAR && !record.hasRemaining()) {
                mKeys.clear();
                mValues.clear();
                mSize = 0;
                mLiveBytes = 0;
                return true;
            }
            String key = readUnits(record);
            if (op == REMOVE && !record.hasRemaining()) {
                String old = mValues.remove(key);
                if (old != null) {
                    mKeys.remove(key);
                    mSize -= bytes(key) + bytes(old);
                    mLiveBytes -= setRecordBytes(key, old);
                }
                return true;
            }
            if (op != SET) {
                return false;
            }
            String value = readUnits(record);
            if (record.hasRemaining()) {
                return false;
            }
            String old = mValues.put(key, value);
            if (old == null) {
                mKeys.add(key);
                mSize += bytes(key);
            } else {
                mSize -= bytes(old);
                mLiveBytes -= setRecordBytes(key, old);
            }
            mSize += bytes(value);
            mLiveBytes += setRecordBytes(key, value);
            return true;
        } catch (RuntimeException e) {
            return false;
        }
    }

    private static String readUnits(ByteBuffer in) {
        int n = in.getInt();
        if (n < 0 || 2L * n > in.remaining()) {
            throw new IllegalArgumentException("bad length");
        }
        char[] units = new char[n];
        in.asCharBuffer().get(units);
        in.position(in.position() + 2 * n);
        return new String(units);
    }

    // The log opened for appending after its last whole record (what follows is cut off).
    private void openLog(long good) {
        try {
            FileChannel log = FileChannel.open(mStore, StandardOpenOption.WRITE, LinkOption.NOFOLLOW_LINKS);
            if (log.size() > good) {
                log.truncate(good);
                log.force(false);
            }
            log.position(good);
            mLog = log;
            mLogKey = Files.readAttributes(mStore, BasicFileAttributes.class, LinkOption.NOFOLLOW_LINKS).fileKey();
            mLogBytes = good;
        } catch (IOException e) {
            System.err.println("[local storage] could not open " + mStore + ": " + e);
        }
    }

    // A store file of the earlier format: the items of one snapshot, UTF-8, with a CRC-32.
    private boolean decodeSnapshot(byte[] content) {
        ByteBuffer in = ByteBuffer.wrap(content);
        try {
            if (content.length < 16 || in.getInt() != MAGIC_SNAPSHOT) {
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
                mLiveBytes += setRecordBytes(key, value);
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

    private static void removeTemporaries(Path dir) {
        if (!Files.isDirectory(dir, LinkOption.NOFOLLOW_LINKS)) {
            return;
        }
        try (DirectoryStream<Path> leftovers = Files.newDirectoryStream(dir, TEMP_PREFIX + "*")) {
            for (Path p : leftovers) {
                Files.deleteIfExists(p);
            }
        } catch (IOException e) {
            System.err.println("[local storage] could not remove temporary files in " + dir + ": " + e);
        }
    }

    private static native void NativeInit();
    private native void nativeCreate(long handle);
    private native void nativeDestroy(long handle);
}
