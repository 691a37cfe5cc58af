package com.vantri.game;

import com.vantri.game.net.HostTransfer;
import com.vantri.game.net.HttpTransport;
import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.net.http.HttpRequest;
import java.net.http.HttpResponse;
import java.nio.ByteBuffer;
import java.nio.charset.StandardCharsets;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.security.SecureRandom;
import java.util.List;
import java.util.Set;
import java.util.concurrent.Flow;

/**
 * The host's upload client, one per game runtime, made by the library. Each upload POSTs one
 * multipart/form-data request: the form fields in the order given, then the file under the
 * field name `name` (its file name the file's own, as application/octet-stream), between
 * boundaries of a random text. It reports the response headers, the bytes handed to the
 * connection, and finally the failure or the success with the response body as text (UTF-8).
 *
 * <pre>
 *   new UploadClientJNI(game, handle);                                       // by the library
 *   _upload(url, "up-1", "/data/user/a.png", "file", headers, new String[] {"user", "7"}, 0);
 *   _abort("up-1");  _cancelAllRequest();
 * </pre>
 *
 * Every answer of the server is a success, whatever its status; a response body longer than
 * 64 MiB is a failure. The game's Content-Type header is not sent (the body's own names its
 * boundary). The file is read as it is sent. Time-outs of 0 or less mean none. Thread-safe.
 */
public class UploadClientJNI {
    static {
        NativeInit();
    }

    private static final String LOG = "upload";
    private static final int BODY_MAX = 64 * 1024 * 1024;
    private static final SecureRandom RANDOM = new SecureRandom();

    private final long mHandle;
    private final Set<HostTransfer> mTransfers = HostTransfer.newSet();
    private volatile boolean mCancelled;

    public UploadClientJNI(GameSystemJNI game, long handle) {
        mHandle = handle;
        HttpTransport.warmUp();
    }

    /** Uploads started and not yet ended. */
    public int transfersInFlight() {
        return mTransfers.size();
    }

    // Called by the library on the game's script thread.
    void _upload(String url, String identifier, String filePath, String name, String[] headers, String[] formData,
            long timeoutMs) {
        Upload u = new Upload(identifier);
        if (mCancelled) {
            u.cancel();
            return;
        }
        HttpRequest request;
        try {
            String boundary = boundary();
            Path file = Paths.get(filePath);
            byte[] head = head(boundary, formData, name, file.getFileName() == null ? "" : file.getFileName().toString());
            byte[] tail = ("\r\n--" + boundary + "--\r\n").getBytes(StandardCharsets.UTF_8);
            HttpRequest.BodyPublisher body = HttpRequest.BodyPublishers.concat(
                    HttpRequest.BodyPublishers.ofByteArray(head), HttpRequest.BodyPublishers.ofFile(file),
                    HttpRequest.BodyPublishers.ofByteArray(tail));
            HttpRequest.Builder b = HttpTransport.newRequest(url);
            HttpTransport.applyHeaders((n, v) -> {
                if (n.equalsIgnoreCase("content-type")) {
                    HttpTransport.log(LOG, "the game's Content-Type is replaced by the form's");
                    return;
                }
                b.header(n, v);
            }, headers, LOG);
            b.header("Content-Type", "multipart/form-data; boundary=" + boundary);
            request = b.POST(u.counting(body)).build();
        } catch (IOException | RuntimeException e) {
            u.fail(0, HttpTransport.describe(e));
            return;
        }
        u.begin(request, timeoutMs);
    }

    void _abort(String identifier) {
        HostTransfer.abortAll(mTransfers, identifier);
    }

    void _cancelAllRequest() {
        mCancelled = true;
        HostTransfer.cancelAll(mTransfers);
    }

    private static String boundary() {
        byte[] b = new byte[16];
        RANDOM.nextBytes(b);
        StringBuilder s = new StringBuilder("----VantriFormBoundary");
        for (byte x : b) {
            s.append(String.format("%02x", x & 0xff));
        }
        return s.toString();
    }

    // A name in a Content-Disposition's quotes: a quote and the line breaks escaped as a form does.
    private static String quoted(String s) {
        return "\"" + s.replace("\"", "%22").replace("\r", "%0D").replace("\n", "%0A") + "\"";
    }

    private static byte[] head(String boundary, String[] form, String name, String fileName) {
        StringBuilder s = new StringBuilder();
        for (int i = 0; form != null && i + 1 < form.length; i += 2) {
            if (form[i] == null || form[i + 1] == null) {
                continue;
            }
            s.append("--").append(boundary).append("\r\n");
            s.append("Content-Disposition: form-data; name=").append(quoted(form[i])).append("\r\n\r\n");
            s.append(form[i + 1]).append("\r\n");
        }
        s.append("--").append(boundary).append("\r\n");
        s.append("Content-Disposition: form-data; name=").append(quoted(name)).append("; filename=")
                .append(quoted(fileName)).append("\r\n");
        s.append("Content-Type: application/octet-stream\r\n\r\n");
        return s.toString().getBytes(StandardCharsets.UTF_8);
    }

    /** One upload: the request body counts what it hands on; the response body is collected. */
    private final class Upload extends HostTransfer {
        // Guarded by this.
        private long mExpected;
        private long mSent;
        private long mReported = -1;
        private String[] mHeaderLines = new String[0];
        private final ByteArrayOutputStream mResponse = new ByteArrayOutputStream();

        Upload(String identifier) {
            super(mTransfers, identifier, Long.MAX_VALUE);
        }

        void begin(HttpRequest request, long timeoutMs) {
            start(request, this::accept, timeoutMs);
        }

        /** The body, reporting the bytes handed to the connection (counted again on a resend). */
        HttpRequest.BodyPublisher counting(HttpRequest.BodyPublisher body) {
            return new HttpRequest.BodyPublisher() {
                @Override
                public long contentLength() {
                    return body.contentLength();
                }

                @Override
                public void subscribe(Flow.Subscriber<? super ByteBuffer> s) {
                    synchronized (Upload.this) {
                        mExpected = Math.max(0, body.contentLength());
                        mSent = 0;
                        mReported = -1;
                    }
                    body.subscribe(new Flow.Subscriber<ByteBuffer>() {
                        @Override
                        public void onSubscribe(Flow.Subscription subscription) {
                            s.onSubscribe(subscription);
                        }

                        @Override
                        public void onNext(ByteBuffer item) {
                            sent(item.remaining());
                            s.onNext(item);
                        }

                        @Override
                        public void onError(Throwable throwable) {
                            s.onError(throwable);
                        }

                        @Override
                        public void onComplete() {
                            s.onComplete();
                        }
                    });
                }
            };
        }

        private synchronized void sent(long n) {
            mSent += n;
            if (HostTransfer.progressDue(mReported, mSent, mExpected)) {
                mReported = mSent;
                int sent = HostTransfer.clampInt(mSent);
                long expected = mExpected;
                report(() -> nativeOnUploadProgress(mHandle, identifier(), sent, expected));
            }
        }

        private HttpResponse.BodySubscriber<Void> accept(HttpResponse.ResponseInfo info) {
            synchronized (this) {
                setStatus(info.statusCode());
                mHeaderLines = HostTransfer.headerLines(info.headers());
                String[] lines = mHeaderLines;
                report(() -> nativeOnUploadHeaders(mHandle, identifier(), lines));
                return done() ? HttpResponse.BodySubscribers.replacing(null) : this;
            }
        }

        @Override
        protected void onEnd(boolean failed, int status, String message) {
            stopBody();
            if (failed) {
                nativeOnUploadFailure(mHandle, identifier(), status, message);
                return;
            }
            String text = new String(mResponse.toByteArray(), StandardCharsets.UTF_8);
            nativeOnUploadSuccess(mHandle, identifier(), text, status, mHeaderLines);
        }

        @Override
        protected void onSilentEnd() {
            stopBody();
        }

        private void stopBody() {
            if (mSubscription != null && !mBody.isDone()) {
                mSubscription.cancel();
            }
            mBody.complete(null);
        }

        @Override
        public synchronized void onNext(List<ByteBuffer> items) {
            if (done()) {
                return;
            }
            for (ByteBuffer b : items) {
                if ((long) mResponse.size() + b.remaining() > BODY_MAX) {
                    fail(status(), "the response body is too large");
                    return;
                }
                byte[] bytes = new byte[b.remaining()];
                b.get(bytes);
                mResponse.write(bytes, 0, bytes.length);
            }
        }

        @Override
        protected synchronized void onBodyComplete() {
            if (done()) {
                return;
            }
            mBody.complete(null);
            if (mReported != mSent && mSent > 0) {
                mReported = mSent;
                int sent = HostTransfer.clampInt(mSent);
                long expected = mExpected;
                report(() -> nativeOnUploadProgress(mHandle, identifier(), sent, expected));
            }
            succeed(status());
        }
    }

    private static native void NativeInit();

    private native void nativeOnUploadHeaders(long handle, String identifier, String[] headerLines);

    private native void nativeOnUploadProgress(long handle, String identifier, int sent, long expected);

    private native void nativeOnUploadFailure(long handle, String identifier, int status, String message);

    private native void nativeOnUploadSuccess(long handle, String identifier, String body, int status,
            String[] headerLines);
}
