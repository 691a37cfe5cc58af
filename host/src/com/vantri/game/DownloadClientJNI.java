package com.vantri.game;

import com.vantri.game.net.HostTransfer;
import com.vantri.game.net.HttpTransport;
import java.io.IOException;
import java.net.http.HttpRequest;
import java.net.http.HttpResponse;
import java.nio.ByteBuffer;
import java.nio.channels.FileChannel;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.nio.file.StandardOpenOption;
import java.util.List;
import java.util.Set;

/**
 * The host's download client, one per game runtime, made by the library with the game's
 * temporary directory and the download size limit in bytes (0: none). Each download streams
 * the response body into a fresh file of the temporary directory (an unpredictable name, made
 * new, never an existing file), reports the response headers, its progress, and finally the
 * failure or the success with the file's path; the library moves the file to the target.
 *
 * <pre>
 *   new DownloadClientJNI(game, handle, "/data/temp", 0);        // by the library
 *   _download(url, "id-1", new String[] {"X-A", "1"}, 5000, target);
 *   _abort("id-1");          // ends it with the failure "abort"; the partial file goes
 *   _cancelAllRequest();     // the client is going: every download ends, unreported
 * </pre>
 *
 * A status outside 200 to 299 is a failure (the body is not kept), as is a body longer than
 * the size limit or shorter than its declared length; a failed download's file is removed.
 * Nothing of the response (URL, Content-Disposition) names a file. The target path is only
 * handed back. Time-outs of 0 or less mean none. Thread-safe.
 */
public class DownloadClientJNI {
    static {
        NativeInit();
    }

    private static final String LOG = "download";
    // The body reaches the file in writes of this size (the transport hands it on in pieces of
    // a few KiB); a partly filled buffer is written at the end.
    private static final int WRITE_CHUNK = 1 << 20;

    private final long mHandle;
    private final String mTempDir;
    private final long mSizeLimit;
    private final Set<HostTransfer> mTransfers = HostTransfer.newSet();
    private volatile boolean mCancelled;

    public DownloadClientJNI(GameSystemJNI game, long handle, String tempDir, int sizeLimit) {
        mHandle = handle;
        mTempDir = tempDir;
        mSizeLimit = Math.max(0, sizeLimit);
        HttpTransport.warmUp();
    }

    /** Downloads started and not yet ended. */
    public int transfersInFlight() {
        return mTransfers.size();
    }

    // Called by the library on the game's script thread.
    void _download(String url, String identifier, String[] headers, long timeoutMs, String targetPath) {
        Download d = new Download(identifier, targetPath);
        if (mCancelled) {
            d.cancel();
            return;
        }
        HttpRequest request;
        try {
            HttpRequest.Builder b = HttpTransport.newRequest(url);
            HttpTransport.applyHeaders(b, headers, LOG);
            request = b.GET().build();
        } catch (IllegalArgumentException e) {
            d.fail(0, HttpTransport.describe(e));
            return;
        }
        d.begin(request, timeoutMs);
    }

    void _abort(String identifier) {
        HostTransfer.abortAll(mTransfers, identifier);
    }

    void _cancelAllRequest() {
        mCancelled = true;
        HostTransfer.cancelAll(mTransfers);
    }

    /**
     * One download: the body subscriber takes the buffers as fast as they arrive (asking for
     * them one at a time would cost a hand-over between the transport's threads for each few
     * KiB) and gathers them into large writes to the file.
     */
    private final class Download extends HostTransfer {
        private final String mTarget;
        // Guarded by this.
        private Path mFile;
        private FileChannel mChannel;
        private ByteBuffer mPending;  // what is not yet written to the channel
        private String[] mHeaderLines = new String[0];
        private long mExpected;
        private long mWritten;
        private long mReported = -1;

        Download(String identifier, String target) {
            super(mTransfers, identifier, Long.MAX_VALUE);
            mTarget = target == null ? "" : target;
        }

        void begin(HttpRequest request, long timeoutMs) {
            start(request, this::accept, timeoutMs);
        }

        private HttpResponse.BodySubscriber<Void> accept(HttpResponse.ResponseInfo info) {
            synchronized (this) {
                int status = info.statusCode();
                setStatus(status);
                mHeaderLines = HostTransfer.headerLines(info.headers());
                mExpected = Math.max(0, info.headers().firstValueAsLong("content-length").orElse(0));
                String[] lines = mHeaderLines;
                report(() -> nativeOnDownloadHeaders(mHandle, identifier(), lines));
                if (status < 200 || status > 299) {
                    fail(status, "HTTP status " + status);
                } else if (mSizeLimit > 0 && mExpected > mSizeLimit) {
                    fail(status, "the content length exceeds the download size limit");
                } else if (!done()) {
                    try {
                        mFile = Files.createTempFile(Paths.get(mTempDir), "download-", ".tmp");
                        mChannel = FileChannel.open(mFile, StandardOpenOption.WRITE);
                        mPending = ByteBuffer.allocateDirect(WRITE_CHUNK);
                    } catch (IOException | RuntimeException e) {
                        fail(status, "cannot write into the temporary directory: " + HttpTransport.describe(e));
                    }
                }
                if (done()) {
                    return HttpResponse.BodySubscribers.replacing(null);  // the rest is discarded
                }
                return this;
            }
        }

        @Override
        protected void onEnd(boolean failed, int status, String message) {
            if (failed) {
                dropFile();
                nativeOnDownloadFailure(mHandle, identifier(), status, message);
                return;
            }
            String path = mFile.toAbsolutePath().toString();
            nativeOnDownloadSuccess(mHandle, identifier(), path, mTarget, status, mHeaderLines);
        }

        @Override
        protected void onSilentEnd() {
            dropFile();
        }

        // Under the lock: the file and its channel go; the subscription stops.
        private void dropFile() {
            closeChannel();
            if (mSubscription != null) {
                mSubscription.cancel();
            }
            if (mFile != null) {
                try {
                    Files.deleteIfExists(mFile);
                } catch (IOException e) {
                    HttpTransport.log(LOG, "cannot remove " + mFile + ": " + HttpTransport.describe(e));
                }
                mFile = null;
            }
            mBody.complete(null);
        }

        private void closeChannel() {
            if (mChannel == null) {
                return;
            }
            try {
                mChannel.close();
            } catch (IOException e) {
                HttpTransport.log(LOG, "close: " + HttpTransport.describe(e));
            }
            mChannel = null;
            mPending = null;
        }

        // Under the lock: writes what is gathered.
        private void flush() throws IOException {
            mPending.flip();
            while (mPending.hasRemaining()) {
                mChannel.write(mPending);
            }
            mPending.clear();
        }

        private void progress() {
            if (HostTransfer.progressDue(mReported, mWritten, mExpected)) {
                reportProgress();
            }
        }

        private void reportProgress() {
            mReported = mWritten;
            int written = HostTransfer.clampInt(mWritten);
            long expected = mExpected;
            report(() -> nativeOnDownloadProgress(mHandle, identifier(), written, expected));
        }

        @Override
        public synchronized void onNext(List<ByteBuffer> items) {
            if (done()) {
                return;
            }
            try {
                for (ByteBuffer b : items) {
                    long n = b.remaining();
                    if (mSizeLimit > 0 && mWritten + n > mSizeLimit) {
                        fail(status(), "the content exceeds the download size limit");
                        return;
                    }
                    while (b.hasRemaining()) {
                        if (!mPending.hasRemaining()) {
                            flush();
                        }
                        int take = Math.min(b.remaining(), mPending.remaining());
                        int end = b.limit();
                        b.limit(b.position() + take);
                        mPending.put(b);
                        b.limit(end);
                    }
                    mWritten += n;
                }
            } catch (IOException e) {
                fail(status(), "cannot write the download: " + HttpTransport.describe(e));
                return;
            }
            progress();
        }

        @Override
        protected void onBodyComplete() {
            synchronized (this) {
                if (done()) {
                    return;
                }
                if (mExpected > 0 && mWritten != mExpected) {
                    fail(status(), "the body ended after " + mWritten + " of " + mExpected + " bytes");
                    return;
                }
                try {
                    flush();
                    mChannel.force(false);
                } catch (IOException e) {
                    fail(status(), "cannot write the download: " + HttpTransport.describe(e));
                    return;
                }
                closeChannel();
                if (mReported != mWritten) {
                    reportProgress();  // the last count is always reported
                }
                mBody.complete(null);
                succeed(status());
            }
        }
    }

    private static native void NativeInit();

    private native void nativeOnDownloadHeaders(long handle, String identifier, String[] headerLines);

    private native void nativeOnDownloadProgress(long handle, String identifier, int written, long expected);

    private native void nativeOnDownloadFailure(long handle, String identifier, int status, String message);

    private native void nativeOnDownloadSuccess(long handle, String identifier, String tempFilePath,
            String targetFilePath, int status, String[] headerLines);
}
